// The page of candidates: at most one page (11) or one set of association
// texts (10), each a UTF-16 text of at most 31 units.
#pragma once

#include <cstdint>

#include "platform/text_converter.h"

// The converter of the current SIP window; null while no window exists.
extern CTextConverter* ActiveConverter;

const int kCandidateUnits = 32;     // 31 units and a NUL
const int kCandidateGbkBytes = 63;  // the most GBK bytes one candidate is made from

struct CandidateNode {
  char16_t text[kCandidateUnits];
  CandidateNode* next;
};

// Converts a NUL-terminated GBK text of at most kCandidateGbkBytes into a
// candidate's text (kCandidateUnits). False when there is no converter, the
// text is empty, does not convert or does not fit: it is no candidate then.
bool ConvertCandidate(const char* gbk, char16_t* out);

class CCandidateList {
 public:
  CCandidateList();
  ~CCandidateList();

  // Converts the NUL-terminated GBK text through ActiveConverter and links it
  // at the tail. False (nothing added) when no unit was converted or memory ran out.
  bool Append(const char* gbk);
  // Links a converted text (NUL-terminated, at most 31 units) at the tail.
  bool AppendText(const char16_t* text);
  // Copies candidate index (from 0) with its NUL into out (>= 32 units).
  bool GetText(int index, char16_t* out) const;
  int32_t Count() const { return count; }
  void Clear();
  // Exchanges the texts of the first candidate and candidate index; index 0
  // and indexes at or beyond the count change nothing.
  void SwapWithFirst(int index);

  CandidateNode* head;
  CandidateNode* tail;
  int32_t count;
};
