// The fixed typing session: the keys that the benchmark figures and the
// equivalence check of the rows are taken over, typed on the generated
// dictionary. Letters, digits, blank, ";", "-", "=" stand for themselves; the
// others name keys: < Backspace, ! Enter, ~ Escape, > Right, ^ Up.
#pragma once

#include <cstdint>
#include <vector>

#include "ime/engine/composition.h"

const char kFixedSession[] =
    "nihao women2 zhongguo 1shi==-3jintian tianqi;henhao xiexie zhuo zh==-2xianzai "
    "shenmewenti<<<<< ab!qu~zhongyao 2jiandan lianxi shijian>3shuxue xuexiao pengyou "
    "dianhua diannao;kaishi jieshu 1wenzhang yinwei suoyi keyi zhidao ~"
    "zhuang>>^4 qing wen ni jiao shenme mingzi <<<<<<yi 2er san si wu liu qi ba jiu shi "
    "zhuanzhi ;xi^^==5 wo ai ni 1 hao de ~";

inline int32_t FixedSessionKeyCode(char c) {
  switch (c) {
    case '<': return kKeyBackspace;
    case '!': return kKeyEnter;
    case '~': return kKeyEscape;
    case '>': return kKeyRight;
    case '^': return kKeyUp;
    default: return static_cast<unsigned char>(c);
  }
}

inline std::vector<int32_t> FixedSessionKeys() {
  std::vector<int32_t> keys;
  for (const char* p = kFixedSession; *p != 0; ++p) keys.push_back(FixedSessionKeyCode(*p));
  return keys;
}
