/*
 * Keeps candidates in a singly linked list that owns its nodes, each holding a fixed-size UTF-16
 * text. GBK input goes through ConvertCandidate and the shared ActiveConverter before AppendText
 * links it at the tail; converted text enters at AppendText directly. Lookups by index walk from
 * the head.
 */
#include "ime/engine/candidate_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

CTextConverter* ActiveConverter = nullptr;

CCandidateList::CCandidateList() : head(nullptr), tail(nullptr), count(0) {}

CCandidateList::~CCandidateList() { Clear(); }

bool ConvertCandidate(const char* gbk, char16_t* out) {
  if (ActiveConverter == nullptr || gbk == nullptr || gbk[0] == 0) return false;
  int written = ActiveConverter->ToUnicode(gbk, int(strlen(gbk)), out, kCandidateUnits);
  // Nothing converted, or a text that did not fit with its NUL: not a candidate.
  return written > 1 && written <= kCandidateUnits && out[written - 1] == 0;
}

bool CCandidateList::Append(const char* gbk) {
  char16_t text[kCandidateUnits];
  if (!ConvertCandidate(gbk, text)) return false;
  return AppendText(text);
}

bool CCandidateList::AppendText(const char16_t* text) {
  CandidateNode* node = new (std::nothrow) CandidateNode;
  if (node == nullptr) return false;
  node->next = nullptr;
  size_t n = 0;
  // Stops at 31 units to leave room for the NUL; a longer text is cut and still reported as added.
  while (n + 1 < size_t(kCandidateUnits) && text[n] != 0) {
    node->text[n] = text[n];
    ++n;
  }
  node->text[n] = 0;
  if (tail == nullptr) {
    head = node;
  } else {
    tail->next = node;
  }
  tail = node;
  ++count;
  return true;
}

namespace {

CandidateNode* NodeAt(CandidateNode* head, int32_t count, int index) {
  if (index < 0 || index >= count) return nullptr;
  CandidateNode* node = head;
  for (int i = 0; i < index && node != nullptr; ++i) node = node->next;
  return node;
}

}  // namespace

bool CCandidateList::GetText(int index, char16_t* out) const {
  const CandidateNode* node = NodeAt(head, count, index);
  if (node == nullptr) return false;
  // Copies all 32 units however short the text is, so out needs the full room.
  memcpy(out, node->text, sizeof(node->text));
  return true;
}

void CCandidateList::Clear() {
  CandidateNode* node = head;
  while (node != nullptr) {
    // Read before the delete, which ends the node's lifetime.
    CandidateNode* next = node->next;
    delete node;
    node = next;
  }
  head = nullptr;
  tail = nullptr;
  count = 0;
}

void CCandidateList::SwapWithFirst(int index) {
  if (index == 0) return;
  CandidateNode* node = NodeAt(head, count, index);
  // Also catches an empty list, so head is not null below.
  if (node == nullptr) return;
  char16_t first[kCandidateUnits];
  // Only the texts move, so links and tail stay valid even when the last node is swapped.
  memcpy(first, head->text, sizeof(first));
  memcpy(head->text, node->text, sizeof(first));
  memcpy(node->text, first, sizeof(first));
}
