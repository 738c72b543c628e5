#!/usr/bin/env python3
"""Writes the small sample dictionary of this folder: Total_MB.txt (GBK, CR LF),
its prefix index Total_MB.idx and the association index findindex.idx.

Run it again after changing the lists below; the three files are committed.
The real dictionary is compiled by tools/dict; this one only lets the console
typist show the engine without it.
"""
import os

# Single characters by their code, commonest first.
CHARACTERS = """
a 啊 阿
ai 爱 哎 矮
an 安 按 暗
ba 把 八 吧 爸
bu 不 部 步 布
da 大 打 达
de 的 得 地
ding 定 顶 丁
ge 个 各 哥 歌
guo 国 过 果 锅
hao 好 号 浩
he 和 何 合 河
hui 会 回 汇
jia 家 加 价
jian 间 见 件 建
jin 进 今 金 近
lai 来 赖
le 了 乐
ma 吗 妈 马
men 们 门
ni 你 尼 呢 泥
ren 人 认 任
shang 上 商 伤
sheng 生 声 省
shi 是 时 事 十 使
ta 他 她 它
ti 题 体 提
wen 文 问 温
wo 我 握
xue 学 雪 血
yi 一 以 已 意
you 有 又 由 友
zai 在 再
zhong 中 种 重 众
zi 字 自 子
"""

# One-letter codes: the commonest character of each initial.
ONE_LETTER = "b 不\nd 的\nh 好\nn 你\nr 人\ns 是\nt 他\nw 我\ny 一\nz 在\n"

PHRASES = """
dajia 大家
guojia 国家
haode 好的
nihao 你好
nimen 你们
renmen 人们
shijian 时间
tamen 他们
wenti 问题
wenzi 文字
women 我们
xuesheng 学生
yiding 一定
zhongguo 中国
zhongguoren 中国人
zhongwen 中文
zhongxue 中学
"""


def entries(text):
    out = []
    for line in text.strip().splitlines():
        code, *words = line.split()
        out += [(code, w) for w in words]
    return out


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    chars = entries(CHARACTERS) + entries(ONE_LETTER)
    phrases = entries(PHRASES)
    reading = {}
    for code, ch in entries(CHARACTERS):
        reading.setdefault(ch, code)
    # Follow-on phrases of each character, under the character's own code, so
    # each character's phrases form one range of the table.
    trailers = {}
    for code, phrase in phrases:
        first = phrase[0]
        if first in reading:
            trailers.setdefault(reading[first], {}).setdefault(first, []).append(phrase)

    by_code = {}
    for code, text in chars + phrases:
        by_code.setdefault(code, []).append(text)

    table = b""
    index = b""
    assoc = b""
    last_key = None
    for code in sorted(by_code):
        key = (code + "  ")[:3] if len(code) == 1 else code[:2] + " "
        if key != last_key:
            index += key.encode() + str(len(table)).encode() + b"\r\n"
            last_key = key
        for text in by_code[code]:
            table += code.encode() + b" " + text.encode("gbk") + b"\r\n"
        for ch, group in trailers.get(code, {}).items():
            start = len(table)
            for phrase in group:
                table += code.encode() + b" " + phrase.encode("gbk") + b"\r\n"
            assoc += ch.encode("gbk") + b" " + str(start).encode() + b" " + str(len(table)).encode() + b"\r\n"

    for name, data in (("Total_MB.txt", table), ("Total_MB.idx", index), ("findindex.idx", assoc)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
