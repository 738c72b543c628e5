// Registry of the native build: keys in memory, see fake_registry.h.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/fake_registry.h"

namespace {

// Holds the registry as a flat map from folded full path to key, not as a tree; parent and child
// are tied only by the path prefix. Opening a key cleans up its path, creates what is absent and
// hands out a number that stands for the folded path. Queries and sets go from that number to the
// path and on to the key, so a handle resolves only while its path is in the map. The test hooks
// reach the same store by path, without handles.
struct Value {
  std::u16string name;  // as first written
  uint32_t type;
  std::string bytes;
};

struct Key {
  std::u16string path;                  // as first written
  std::map<std::u16string, Value> values;  // by folded name
};

// order must list exactly the paths in keys: FakeRegistryKeys looks each one up with at(), which
// throws when it is absent. Code that adds or removes a key has to change both.
struct Registry {
  std::map<std::u16string, Key> keys;            // by folded path
  std::map<uintptr_t, std::u16string> handles;   // open handle -> folded path
  std::vector<std::u16string> order;             // folded paths in creation order
  uintptr_t nextHandle = 0x1000;                 // never reused, so stale handles fail
  int failOpens = 0;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// Names match without regard to case; ASCII folding covers every name the
// system uses.
std::u16string Fold(const std::u16string& s) {
  std::u16string out = s;
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  }
  return out;
}

// "a\\b\\\\c\\" -> "a\\b\\c": empty parts are dropped.
std::u16string Normalize(const std::u16string& path) {
  std::u16string out;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find(u'\\', pos);
    if (next == std::u16string::npos) next = path.size();
    if (next > pos) {
      if (!out.empty()) out += u'\\';
      out += path.substr(pos, next - pos);
    }
    pos = next + 1;
  }
  return out;
}

// Creates the key and its parents; returns the folded path.
std::u16string CreateKey(const std::u16string& path) {
  Registry& r = Reg();
  std::u16string normal = Normalize(path);
  size_t pos = 0;
  // For "SOFTWARE\TekaCE" the first pass creates "SOFTWARE" (next is 8) and the second the whole
  // path, since substr up to npos takes everything. Parents thus enter order before their
  // children. A key that exists keeps its first spelling.
  while (true) {
    size_t next = normal.find(u'\\', pos);
    std::u16string part = normal.substr(0, next);
    std::u16string folded = Fold(part);
    if (r.keys.find(folded) == r.keys.end()) {
      r.keys[folded].path = part;
      r.order.push_back(folded);
    }
    if (next == std::u16string::npos) return folded;
    pos = next + 1;
  }
}

Key* FindKey(const std::u16string& path) {
  auto it = Reg().keys.find(Fold(Normalize(path)));
  return it == Reg().keys.end() ? nullptr : &it->second;
}

// The key behind an open handle, or null when the handle is not open or its
// key has been deleted.
Key* KeyOf(PlatformHandle handle) {
  Registry& r = Reg();
  auto h = r.handles.find(reinterpret_cast<uintptr_t>(handle));
  if (h == r.handles.end()) return nullptr;
  auto k = r.keys.find(h->second);
  return k == r.keys.end() ? nullptr : &k->second;
}

std::u16string NameOf(const char16_t* name) { return name == nullptr ? std::u16string() : std::u16string(name); }

}  // namespace

PlatformHandle RegistryOpenKey(PlatformHandle root, const char16_t* subkey) {
  Registry& r = Reg();
  // Checked ahead of the arguments, so an open that would have failed anyway also uses up one of
  // the planned failures.
  if (r.failOpens > 0) {
    --r.failOpens;
    return nullptr;
  }
  std::u16string path;
  if (root != nullptr) {
    // Only HKEY_LOCAL_MACHINE (null) and open keys can be roots here.
    Key* parent = KeyOf(root);
    if (parent == nullptr) return nullptr;
    path = parent->path + u'\\';
  }
  // With a null or empty subkey the path is the parent's plus a backslash, which Normalize drops,
  // so the parent itself is opened again.
  path += NameOf(subkey);
  // Without this, an empty path or one of backslashes alone would make CreateKey store a key with
  // an empty name.
  if (Normalize(path).empty()) return nullptr;
  std::u16string folded = CreateKey(path);
  // Each open gets its own number, even for the same key, so closing one handle leaves the others
  // working.
  uintptr_t handle = r.nextHandle;
  r.nextHandle += 4;
  r.handles[handle] = folded;
  return reinterpret_cast<PlatformHandle>(handle);
}

bool RegistryQueryValue(PlatformHandle key, const char16_t* name, uint32_t* type, void* data, uint32_t* size) {
  Key* k = KeyOf(key);
  if (k == nullptr || size == nullptr) return false;
  auto v = k->values.find(Fold(NameOf(name)));
  if (v == k->values.end()) return false;
  uint32_t stored = uint32_t(v->second.bytes.size());
  if (type != nullptr) *type = v->second.type;
  if (data != nullptr) {
    // Reading a 4-byte value with *size at 2 copies nothing, sets *size to 4 and fails; *type is
    // already filled in by then.
    if (*size < stored) {
      *size = stored;  // as the platform does: the size needed
      return false;
    }
    if (stored > 0) memcpy(data, v->second.bytes.data(), stored);
  }
  *size = stored;
  return true;
}

bool RegistrySetValue(PlatformHandle key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
  Key* k = KeyOf(key);
  if (k == nullptr || (data == nullptr && size > 0)) return false;
  std::u16string n = NameOf(name);
  // The first set creates the entry. Later ones, in whatever case the name is written, replace
  // type and bytes but keep the first spelling.
  Value& v = k->values[Fold(n)];
  if (v.name.empty()) v.name = n;
  v.type = type;
  v.bytes.assign(static_cast<const char*>(data), size);
  return true;
}

void RegistryCloseKey(PlatformHandle key) { Reg().handles.erase(reinterpret_cast<uintptr_t>(key)); }

void FakeRegistryReset() { Reg() = Registry(); }

void FakeRegistryPreset(const std::u16string& key, const std::u16string& name, uint32_t type,
                        const std::string& bytes) {
  Key& k = Reg().keys[CreateKey(key)];
  Value& v = k.values[Fold(name)];
  if (v.name.empty()) v.name = name;
  v.type = type;
  v.bytes = bytes;
}

bool FakeRegistryRead(const std::u16string& key, const std::u16string& name, uint32_t* type,
                      std::string* bytes) {
  Key* k = FindKey(key);
  if (k == nullptr) return false;
  auto v = k->values.find(Fold(name));
  if (v == k->values.end()) return false;
  if (type != nullptr) *type = v->second.type;
  if (bytes != nullptr) *bytes = v->second.bytes;
  return true;
}

bool FakeRegistryKeyExists(const std::u16string& key) { return FindKey(key) != nullptr; }

std::vector<std::u16string> FakeRegistryKeys() {
  std::vector<std::u16string> out;
  for (const std::u16string& folded : Reg().order) out.push_back(Reg().keys.at(folded).path);
  return out;
}

bool FakeRegistryDeleteTree(const std::u16string& key) {
  Registry& r = Reg();
  std::u16string folded = Fold(Normalize(key));
  if (folded.empty() || r.keys.find(folded) == r.keys.end()) return false;
  // The closing backslash keeps siblings out: deleting "software\teka" must not take
  // "software\tekace" with it.
  std::u16string below = folded + u'\\';
  std::vector<std::u16string> kept;
  // Walking order instead of the map lets one pass erase the keys and collect the remaining paths,
  // still in creation order.
  for (const std::u16string& path : r.order) {
    if (path == folded || path.compare(0, below.size(), below) == 0) {
      r.keys.erase(path);
    } else {
      kept.push_back(path);
    }
  }
  r.order = kept;
  return true;
}

// Replaces the count still pending instead of adding to it; 0 lets opens succeed again.
void FakeRegistryFailNextOpens(int count) { Reg().failOpens = count; }
