#include "ime/engine/candidate_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

CTextConverter* ActiveConverter = nullptr;

CCandidateList::CCandidateList() : head(nullptr), tail(nullptr), count(0) {}

CCandidateList::~CCandidateList() { Clear(); }

bool CCandidateList::Append(const char* gbk) {
  if (ActiveConverter == nullptr) return false;
  CandidateNode* node = new (std::nothrow) CandidateNode;
  if (node == nullptr) return false;
  node->next = nullptr;
  int written = ActiveConverter->ToUnicode(gbk, int(strlen(gbk)), node->text, kCandidateUnits);
  // Nothing converted, or a text that did not fit with its NUL: not a candidate.
  if (written <= 0 || written > kCandidateUnits || node->text[written - 1] != 0) {
    delete node;
    return false;
  }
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
  memcpy(out, node->text, sizeof(node->text));
  return true;
}

void CCandidateList::Clear() {
  CandidateNode* node = head;
  while (node != nullptr) {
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
  if (node == nullptr) return;
  char16_t first[kCandidateUnits];
  memcpy(first, head->text, sizeof(first));
  memcpy(head->text, node->text, sizeof(first));
  memcpy(node->text, first, sizeof(first));
}
