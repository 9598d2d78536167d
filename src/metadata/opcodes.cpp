// The opcode table and its readers. Names live in one packed block with a parallel table of
// 16-bit offsets, built at compile time from the block itself so the two cannot drift apart.
#include "metadata/opcodes.h"

#include <array>
#include <climits>
#include <cstdint>

#include "eglib/glib.h"

// Describes every opcode by number and decodes opcodes from a byte stream. Each row holds the
// operand kind, the control-flow kind and the opcode's own number, which equals its index; an
// all-zero row closes the table. The packed names run in the same order and are reached through
// offsets computed during compilation. Decoding goes from vorn_opcode_value, which turns one or
// two bytes into a number, to vorn_opcode_value_and_size, which looks up the operand kind and adds
// the operand's length. The data is constant, so the readers share no changing state and need no
// setup call.
const VornOpcode vorn_opcodes[VORN_CEE_LAST + 1] = {
    {InlineNone, VORN_FLOW_NEXT, 0}, // 0 nop
    {InlineNone, VORN_FLOW_ERROR, 1}, // 1 break
    {InlineNone, VORN_FLOW_NEXT, 2}, // 2 ldarg.0
    {InlineNone, VORN_FLOW_NEXT, 3}, // 3 ldarg.1
    {InlineNone, VORN_FLOW_NEXT, 4}, // 4 ldarg.2
    {InlineNone, VORN_FLOW_NEXT, 5}, // 5 ldarg.3
    {InlineNone, VORN_FLOW_NEXT, 6}, // 6 ldloc.0
    {InlineNone, VORN_FLOW_NEXT, 7}, // 7 ldloc.1
    {InlineNone, VORN_FLOW_NEXT, 8}, // 8 ldloc.2
    {InlineNone, VORN_FLOW_NEXT, 9}, // 9 ldloc.3
    {InlineNone, VORN_FLOW_NEXT, 10}, // 10 stloc.0
    {InlineNone, VORN_FLOW_NEXT, 11}, // 11 stloc.1
    {InlineNone, VORN_FLOW_NEXT, 12}, // 12 stloc.2
    {InlineNone, VORN_FLOW_NEXT, 13}, // 13 stloc.3
    {ShortInlineVar, VORN_FLOW_NEXT, 14}, // 14 ldarg.s
    {ShortInlineVar, VORN_FLOW_NEXT, 15}, // 15 ldarga.s
    {ShortInlineVar, VORN_FLOW_NEXT, 16}, // 16 starg.s
    {ShortInlineVar, VORN_FLOW_NEXT, 17}, // 17 ldloc.s
    {ShortInlineVar, VORN_FLOW_NEXT, 18}, // 18 ldloca.s
    {ShortInlineVar, VORN_FLOW_NEXT, 19}, // 19 stloc.s
    {InlineNone, VORN_FLOW_NEXT, 20}, // 20 ldnull
    {InlineNone, VORN_FLOW_NEXT, 21}, // 21 ldc.i4.m1
    {InlineNone, VORN_FLOW_NEXT, 22}, // 22 ldc.i4.0
    {InlineNone, VORN_FLOW_NEXT, 23}, // 23 ldc.i4.1
    {InlineNone, VORN_FLOW_NEXT, 24}, // 24 ldc.i4.2
    {InlineNone, VORN_FLOW_NEXT, 25}, // 25 ldc.i4.3
    {InlineNone, VORN_FLOW_NEXT, 26}, // 26 ldc.i4.4
    {InlineNone, VORN_FLOW_NEXT, 27}, // 27 ldc.i4.5
    {InlineNone, VORN_FLOW_NEXT, 28}, // 28 ldc.i4.6
    {InlineNone, VORN_FLOW_NEXT, 29}, // 29 ldc.i4.7
    {InlineNone, VORN_FLOW_NEXT, 30}, // 30 ldc.i4.8
    {ShortInlineI, VORN_FLOW_NEXT, 31}, // 31 ldc.i4.s
    {InlineI, VORN_FLOW_NEXT, 32}, // 32 ldc.i4
    {InlineI8, VORN_FLOW_NEXT, 33}, // 33 ldc.i8
    {ShortInlineR, VORN_FLOW_NEXT, 34}, // 34 ldc.r4
    {InlineR, VORN_FLOW_NEXT, 35}, // 35 ldc.r8
    {InlineNone, VORN_FLOW_NEXT, 36}, // 36 unused99
    {InlineNone, VORN_FLOW_NEXT, 37}, // 37 dup
    {InlineNone, VORN_FLOW_NEXT, 38}, // 38 pop
    {InlineMethod, VORN_FLOW_CALL, 39}, // 39 jmp
    {InlineMethod, VORN_FLOW_CALL, 40}, // 40 call
    {InlineSig, VORN_FLOW_CALL, 41}, // 41 calli
    {InlineNone, VORN_FLOW_RETURN, 42}, // 42 ret
    {ShortInlineBrTarget, VORN_FLOW_BRANCH, 43}, // 43 br.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 44}, // 44 brfalse.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 45}, // 45 brtrue.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 46}, // 46 beq.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 47}, // 47 bge.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 48}, // 48 bgt.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 49}, // 49 ble.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 50}, // 50 blt.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 51}, // 51 bne.un.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 52}, // 52 bge.un.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 53}, // 53 bgt.un.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 54}, // 54 ble.un.s
    {ShortInlineBrTarget, VORN_FLOW_COND_BRANCH, 55}, // 55 blt.un.s
    {InlineBrTarget, VORN_FLOW_BRANCH, 56}, // 56 br
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 57}, // 57 brfalse
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 58}, // 58 brtrue
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 59}, // 59 beq
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 60}, // 60 bge
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 61}, // 61 bgt
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 62}, // 62 ble
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 63}, // 63 blt
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 64}, // 64 bne.un
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 65}, // 65 bge.un
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 66}, // 66 bgt.un
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 67}, // 67 ble.un
    {InlineBrTarget, VORN_FLOW_COND_BRANCH, 68}, // 68 blt.un
    {InlineSwitch, VORN_FLOW_COND_BRANCH, 69}, // 69 switch
    {InlineNone, VORN_FLOW_NEXT, 70}, // 70 ldind.i1
    {InlineNone, VORN_FLOW_NEXT, 71}, // 71 ldind.u1
    {InlineNone, VORN_FLOW_NEXT, 72}, // 72 ldind.i2
    {InlineNone, VORN_FLOW_NEXT, 73}, // 73 ldind.u2
    {InlineNone, VORN_FLOW_NEXT, 74}, // 74 ldind.i4
    {InlineNone, VORN_FLOW_NEXT, 75}, // 75 ldind.u4
    {InlineNone, VORN_FLOW_NEXT, 76}, // 76 ldind.i8
    {InlineNone, VORN_FLOW_NEXT, 77}, // 77 ldind.i
    {InlineNone, VORN_FLOW_NEXT, 78}, // 78 ldind.r4
    {InlineNone, VORN_FLOW_NEXT, 79}, // 79 ldind.r8
    {InlineNone, VORN_FLOW_NEXT, 80}, // 80 ldind.ref
    {InlineNone, VORN_FLOW_NEXT, 81}, // 81 stind.ref
    {InlineNone, VORN_FLOW_NEXT, 82}, // 82 stind.i1
    {InlineNone, VORN_FLOW_NEXT, 83}, // 83 stind.i2
    {InlineNone, VORN_FLOW_NEXT, 84}, // 84 stind.i4
    {InlineNone, VORN_FLOW_NEXT, 85}, // 85 stind.i8
    {InlineNone, VORN_FLOW_NEXT, 86}, // 86 stind.r4
    {InlineNone, VORN_FLOW_NEXT, 87}, // 87 stind.r8
    {InlineNone, VORN_FLOW_NEXT, 88}, // 88 add
    {InlineNone, VORN_FLOW_NEXT, 89}, // 89 sub
    {InlineNone, VORN_FLOW_NEXT, 90}, // 90 mul
    {InlineNone, VORN_FLOW_NEXT, 91}, // 91 div
    {InlineNone, VORN_FLOW_NEXT, 92}, // 92 div.un
    {InlineNone, VORN_FLOW_NEXT, 93}, // 93 rem
    {InlineNone, VORN_FLOW_NEXT, 94}, // 94 rem.un
    {InlineNone, VORN_FLOW_NEXT, 95}, // 95 and
    {InlineNone, VORN_FLOW_NEXT, 96}, // 96 or
    {InlineNone, VORN_FLOW_NEXT, 97}, // 97 xor
    {InlineNone, VORN_FLOW_NEXT, 98}, // 98 shl
    {InlineNone, VORN_FLOW_NEXT, 99}, // 99 shr
    {InlineNone, VORN_FLOW_NEXT, 100}, // 100 shr.un
    {InlineNone, VORN_FLOW_NEXT, 101}, // 101 neg
    {InlineNone, VORN_FLOW_NEXT, 102}, // 102 not
    {InlineNone, VORN_FLOW_NEXT, 103}, // 103 conv.i1
    {InlineNone, VORN_FLOW_NEXT, 104}, // 104 conv.i2
    {InlineNone, VORN_FLOW_NEXT, 105}, // 105 conv.i4
    {InlineNone, VORN_FLOW_NEXT, 106}, // 106 conv.i8
    {InlineNone, VORN_FLOW_NEXT, 107}, // 107 conv.r4
    {InlineNone, VORN_FLOW_NEXT, 108}, // 108 conv.r8
    {InlineNone, VORN_FLOW_NEXT, 109}, // 109 conv.u4
    {InlineNone, VORN_FLOW_NEXT, 110}, // 110 conv.u8
    {InlineMethod, VORN_FLOW_CALL, 111}, // 111 callvirt
    {InlineType, VORN_FLOW_NEXT, 112}, // 112 cpobj
    {InlineType, VORN_FLOW_NEXT, 113}, // 113 ldobj
    {InlineString, VORN_FLOW_NEXT, 114}, // 114 ldstr
    {InlineMethod, VORN_FLOW_CALL, 115}, // 115 newobj
    {InlineType, VORN_FLOW_NEXT, 116}, // 116 castclass
    {InlineType, VORN_FLOW_NEXT, 117}, // 117 isinst
    {InlineNone, VORN_FLOW_NEXT, 118}, // 118 conv.r.un
    {InlineNone, VORN_FLOW_NEXT, 119}, // 119 unused58
    {InlineNone, VORN_FLOW_NEXT, 120}, // 120 unused1
    {InlineType, VORN_FLOW_NEXT, 121}, // 121 unbox
    {InlineNone, VORN_FLOW_ERROR, 122}, // 122 throw
    {InlineField, VORN_FLOW_NEXT, 123}, // 123 ldfld
    {InlineField, VORN_FLOW_NEXT, 124}, // 124 ldflda
    {InlineField, VORN_FLOW_NEXT, 125}, // 125 stfld
    {InlineField, VORN_FLOW_NEXT, 126}, // 126 ldsfld
    {InlineField, VORN_FLOW_NEXT, 127}, // 127 ldsflda
    {InlineField, VORN_FLOW_NEXT, 128}, // 128 stsfld
    {InlineType, VORN_FLOW_NEXT, 129}, // 129 stobj
    {InlineNone, VORN_FLOW_NEXT, 130}, // 130 conv.ovf.i1.un
    {InlineNone, VORN_FLOW_NEXT, 131}, // 131 conv.ovf.i2.un
    {InlineNone, VORN_FLOW_NEXT, 132}, // 132 conv.ovf.i4.un
    {InlineNone, VORN_FLOW_NEXT, 133}, // 133 conv.ovf.i8.un
    {InlineNone, VORN_FLOW_NEXT, 134}, // 134 conv.ovf.u1.un
    {InlineNone, VORN_FLOW_NEXT, 135}, // 135 conv.ovf.u2.un
    {InlineNone, VORN_FLOW_NEXT, 136}, // 136 conv.ovf.u4.un
    {InlineNone, VORN_FLOW_NEXT, 137}, // 137 conv.ovf.u8.un
    {InlineNone, VORN_FLOW_NEXT, 138}, // 138 conv.ovf.i.un
    {InlineNone, VORN_FLOW_NEXT, 139}, // 139 conv.ovf.u.un
    {InlineType, VORN_FLOW_NEXT, 140}, // 140 box
    {InlineType, VORN_FLOW_NEXT, 141}, // 141 newarr
    {InlineNone, VORN_FLOW_NEXT, 142}, // 142 ldlen
    {InlineType, VORN_FLOW_NEXT, 143}, // 143 ldelema
    {InlineNone, VORN_FLOW_NEXT, 144}, // 144 ldelem.i1
    {InlineNone, VORN_FLOW_NEXT, 145}, // 145 ldelem.u1
    {InlineNone, VORN_FLOW_NEXT, 146}, // 146 ldelem.i2
    {InlineNone, VORN_FLOW_NEXT, 147}, // 147 ldelem.u2
    {InlineNone, VORN_FLOW_NEXT, 148}, // 148 ldelem.i4
    {InlineNone, VORN_FLOW_NEXT, 149}, // 149 ldelem.u4
    {InlineNone, VORN_FLOW_NEXT, 150}, // 150 ldelem.i8
    {InlineNone, VORN_FLOW_NEXT, 151}, // 151 ldelem.i
    {InlineNone, VORN_FLOW_NEXT, 152}, // 152 ldelem.r4
    {InlineNone, VORN_FLOW_NEXT, 153}, // 153 ldelem.r8
    {InlineNone, VORN_FLOW_NEXT, 154}, // 154 ldelem.ref
    {InlineNone, VORN_FLOW_NEXT, 155}, // 155 stelem.i
    {InlineNone, VORN_FLOW_NEXT, 156}, // 156 stelem.i1
    {InlineNone, VORN_FLOW_NEXT, 157}, // 157 stelem.i2
    {InlineNone, VORN_FLOW_NEXT, 158}, // 158 stelem.i4
    {InlineNone, VORN_FLOW_NEXT, 159}, // 159 stelem.i8
    {InlineNone, VORN_FLOW_NEXT, 160}, // 160 stelem.r4
    {InlineNone, VORN_FLOW_NEXT, 161}, // 161 stelem.r8
    {InlineNone, VORN_FLOW_NEXT, 162}, // 162 stelem.ref
    {InlineType, VORN_FLOW_NEXT, 163}, // 163 ldelem
    {InlineType, VORN_FLOW_NEXT, 164}, // 164 stelem
    {InlineType, VORN_FLOW_NEXT, 165}, // 165 unbox.any
    {InlineNone, VORN_FLOW_NEXT, 166}, // 166 unused5
    {InlineNone, VORN_FLOW_NEXT, 167}, // 167 unused6
    {InlineNone, VORN_FLOW_NEXT, 168}, // 168 unused7
    {InlineNone, VORN_FLOW_NEXT, 169}, // 169 unused8
    {InlineNone, VORN_FLOW_NEXT, 170}, // 170 unused9
    {InlineNone, VORN_FLOW_NEXT, 171}, // 171 unused10
    {InlineNone, VORN_FLOW_NEXT, 172}, // 172 unused11
    {InlineNone, VORN_FLOW_NEXT, 173}, // 173 unused12
    {InlineNone, VORN_FLOW_NEXT, 174}, // 174 unused13
    {InlineNone, VORN_FLOW_NEXT, 175}, // 175 unused14
    {InlineNone, VORN_FLOW_NEXT, 176}, // 176 unused15
    {InlineNone, VORN_FLOW_NEXT, 177}, // 177 unused16
    {InlineNone, VORN_FLOW_NEXT, 178}, // 178 unused17
    {InlineNone, VORN_FLOW_NEXT, 179}, // 179 conv.ovf.i1
    {InlineNone, VORN_FLOW_NEXT, 180}, // 180 conv.ovf.u1
    {InlineNone, VORN_FLOW_NEXT, 181}, // 181 conv.ovf.i2
    {InlineNone, VORN_FLOW_NEXT, 182}, // 182 conv.ovf.u2
    {InlineNone, VORN_FLOW_NEXT, 183}, // 183 conv.ovf.i4
    {InlineNone, VORN_FLOW_NEXT, 184}, // 184 conv.ovf.u4
    {InlineNone, VORN_FLOW_NEXT, 185}, // 185 conv.ovf.i8
    {InlineNone, VORN_FLOW_NEXT, 186}, // 186 conv.ovf.u8
    {InlineNone, VORN_FLOW_NEXT, 187}, // 187 unused50
    {InlineNone, VORN_FLOW_NEXT, 188}, // 188 unused18
    {InlineNone, VORN_FLOW_NEXT, 189}, // 189 unused19
    {InlineNone, VORN_FLOW_NEXT, 190}, // 190 unused20
    {InlineNone, VORN_FLOW_NEXT, 191}, // 191 unused21
    {InlineNone, VORN_FLOW_NEXT, 192}, // 192 unused22
    {InlineNone, VORN_FLOW_NEXT, 193}, // 193 unused23
    {InlineType, VORN_FLOW_NEXT, 194}, // 194 refanyval
    {InlineNone, VORN_FLOW_NEXT, 195}, // 195 ckfinite
    {InlineNone, VORN_FLOW_NEXT, 196}, // 196 unused24
    {InlineNone, VORN_FLOW_NEXT, 197}, // 197 unused25
    {InlineType, VORN_FLOW_NEXT, 198}, // 198 mkrefany
    {InlineNone, VORN_FLOW_NEXT, 199}, // 199 unused59
    {InlineNone, VORN_FLOW_NEXT, 200}, // 200 unused60
    {InlineNone, VORN_FLOW_NEXT, 201}, // 201 unused61
    {InlineNone, VORN_FLOW_NEXT, 202}, // 202 unused62
    {InlineNone, VORN_FLOW_NEXT, 203}, // 203 unused63
    {InlineNone, VORN_FLOW_NEXT, 204}, // 204 unused64
    {InlineNone, VORN_FLOW_NEXT, 205}, // 205 unused65
    {InlineNone, VORN_FLOW_NEXT, 206}, // 206 unused66
    {InlineNone, VORN_FLOW_NEXT, 207}, // 207 unused67
    {InlineTok, VORN_FLOW_NEXT, 208}, // 208 ldtoken
    {InlineNone, VORN_FLOW_NEXT, 209}, // 209 conv.u2
    {InlineNone, VORN_FLOW_NEXT, 210}, // 210 conv.u1
    {InlineNone, VORN_FLOW_NEXT, 211}, // 211 conv.i
    {InlineNone, VORN_FLOW_NEXT, 212}, // 212 conv.ovf.i
    {InlineNone, VORN_FLOW_NEXT, 213}, // 213 conv.ovf.u
    {InlineNone, VORN_FLOW_NEXT, 214}, // 214 add.ovf
    {InlineNone, VORN_FLOW_NEXT, 215}, // 215 add.ovf.un
    {InlineNone, VORN_FLOW_NEXT, 216}, // 216 mul.ovf
    {InlineNone, VORN_FLOW_NEXT, 217}, // 217 mul.ovf.un
    {InlineNone, VORN_FLOW_NEXT, 218}, // 218 sub.ovf
    {InlineNone, VORN_FLOW_NEXT, 219}, // 219 sub.ovf.un
    {InlineNone, VORN_FLOW_RETURN, 220}, // 220 endfinally
    {InlineBrTarget, VORN_FLOW_BRANCH, 221}, // 221 leave
    {ShortInlineBrTarget, VORN_FLOW_BRANCH, 222}, // 222 leave.s
    {InlineNone, VORN_FLOW_NEXT, 223}, // 223 stind.i
    {InlineNone, VORN_FLOW_NEXT, 224}, // 224 conv.u
    {InlineNone, VORN_FLOW_NEXT, 225}, // 225 unused26
    {InlineNone, VORN_FLOW_NEXT, 226}, // 226 unused27
    {InlineNone, VORN_FLOW_NEXT, 227}, // 227 unused28
    {InlineNone, VORN_FLOW_NEXT, 228}, // 228 unused29
    {InlineNone, VORN_FLOW_NEXT, 229}, // 229 unused30
    {InlineNone, VORN_FLOW_NEXT, 230}, // 230 unused31
    {InlineNone, VORN_FLOW_NEXT, 231}, // 231 unused32
    {InlineNone, VORN_FLOW_NEXT, 232}, // 232 unused33
    {InlineNone, VORN_FLOW_NEXT, 233}, // 233 unused34
    {InlineNone, VORN_FLOW_NEXT, 234}, // 234 unused35
    {InlineNone, VORN_FLOW_NEXT, 235}, // 235 unused36
    {InlineNone, VORN_FLOW_NEXT, 236}, // 236 unused37
    {InlineNone, VORN_FLOW_NEXT, 237}, // 237 unused38
    {InlineNone, VORN_FLOW_NEXT, 238}, // 238 unused39
    {InlineNone, VORN_FLOW_NEXT, 239}, // 239 unused40
    {InlineNone, VORN_FLOW_NEXT, 240}, // 240 unused41
    {InlineNone, VORN_FLOW_NEXT, 241}, // 241 unused42
    {InlineNone, VORN_FLOW_NEXT, 242}, // 242 unused43
    {InlineNone, VORN_FLOW_NEXT, 243}, // 243 unused44
    {InlineNone, VORN_FLOW_NEXT, 244}, // 244 unused45
    {InlineNone, VORN_FLOW_NEXT, 245}, // 245 unused46
    {InlineNone, VORN_FLOW_NEXT, 246}, // 246 unused47
    {InlineNone, VORN_FLOW_NEXT, 247}, // 247 unused48
    {InlineNone, VORN_FLOW_META, 248}, // 248 prefix7
    {InlineNone, VORN_FLOW_META, 249}, // 249 prefix6
    {InlineNone, VORN_FLOW_META, 250}, // 250 prefix5
    {InlineNone, VORN_FLOW_META, 251}, // 251 prefix4
    {InlineNone, VORN_FLOW_META, 252}, // 252 prefix3
    {InlineNone, VORN_FLOW_META, 253}, // 253 prefix2
    {InlineNone, VORN_FLOW_META, 254}, // 254 prefix1
    {InlineNone, VORN_FLOW_META, 255}, // 255 prefixref
    {InlineNone, VORN_FLOW_NEXT, 256}, // 256 arglist
    {InlineNone, VORN_FLOW_NEXT, 257}, // 257 ceq
    {InlineNone, VORN_FLOW_NEXT, 258}, // 258 cgt
    {InlineNone, VORN_FLOW_NEXT, 259}, // 259 cgt.un
    {InlineNone, VORN_FLOW_NEXT, 260}, // 260 clt
    {InlineNone, VORN_FLOW_NEXT, 261}, // 261 clt.un
    {InlineMethod, VORN_FLOW_NEXT, 262}, // 262 ldftn
    {InlineMethod, VORN_FLOW_NEXT, 263}, // 263 ldvirtftn
    {InlineNone, VORN_FLOW_NEXT, 264}, // 264 unused56
    {InlineVar, VORN_FLOW_NEXT, 265}, // 265 ldarg
    {InlineVar, VORN_FLOW_NEXT, 266}, // 266 ldarga
    {InlineVar, VORN_FLOW_NEXT, 267}, // 267 starg
    {InlineVar, VORN_FLOW_NEXT, 268}, // 268 ldloc
    {InlineVar, VORN_FLOW_NEXT, 269}, // 269 ldloca
    {InlineVar, VORN_FLOW_NEXT, 270}, // 270 stloc
    {InlineNone, VORN_FLOW_NEXT, 271}, // 271 localloc
    {InlineNone, VORN_FLOW_NEXT, 272}, // 272 unused57
    {InlineNone, VORN_FLOW_RETURN, 273}, // 273 endfilter
    {ShortInlineI, VORN_FLOW_META, 274}, // 274 unaligned.
    {InlineNone, VORN_FLOW_META, 275}, // 275 volatile.
    {InlineNone, VORN_FLOW_META, 276}, // 276 tail.
    {InlineType, VORN_FLOW_NEXT, 277}, // 277 initobj
    {InlineType, VORN_FLOW_META, 278}, // 278 constrained.
    {InlineNone, VORN_FLOW_NEXT, 279}, // 279 cpblk
    {InlineNone, VORN_FLOW_NEXT, 280}, // 280 initblk
    {ShortInlineI, VORN_FLOW_NEXT, 281}, // 281 no.
    {InlineNone, VORN_FLOW_ERROR, 282}, // 282 rethrow
    {InlineNone, VORN_FLOW_NEXT, 283}, // 283 unused
    {InlineType, VORN_FLOW_NEXT, 284}, // 284 sizeof
    {InlineNone, VORN_FLOW_NEXT, 285}, // 285 refanytype
    {InlineNone, VORN_FLOW_META, 286}, // 286 readonly.
    {InlineNone, VORN_FLOW_NEXT, 287}, // 287 unused53
    {InlineNone, VORN_FLOW_NEXT, 288}, // 288 unused54
    {InlineNone, VORN_FLOW_NEXT, 289}, // 289 unused55
    {InlineNone, VORN_FLOW_NEXT, 290}, // 290 unused70
    {InlineNone, VORN_FLOW_META, 291}, // 291 illegal
    {InlineNone, VORN_FLOW_META, 292}, // 292 endmac
    {InlineI, VORN_FLOW_NEXT, 293}, // 293 vorn_icall
    {InlineNone, VORN_FLOW_NEXT, 294}, // 294 vorn_objaddr
    {InlineI, VORN_FLOW_NEXT, 295}, // 295 vorn_ldptr
    {InlineNone, VORN_FLOW_NEXT, 296}, // 296 vorn_vtaddr
    {InlineType, VORN_FLOW_NEXT, 297}, // 297 vorn_newobj
    {InlineType, VORN_FLOW_RETURN, 298}, // 298 vorn_retobj
    {InlineType, VORN_FLOW_RETURN, 299}, // 299 vorn_ldnativeobj
    {InlineType, VORN_FLOW_NEXT, 300}, // 300 vorn_cisinst
    {InlineType, VORN_FLOW_NEXT, 301}, // 301 vorn_ccastclass
    {InlineNone, VORN_FLOW_NEXT, 302}, // 302 vorn_save_lmf
    {InlineNone, VORN_FLOW_NEXT, 303}, // 303 vorn_restore_lmf
    {InlineI, VORN_FLOW_NEXT, 304}, // 304 vorn_classconst
    {InlineNone, VORN_FLOW_NEXT, 305}, // 305 vorn_not_taken
    {InlineI, VORN_FLOW_NEXT, 306}, // 306 vorn_tls
    {InlineI, VORN_FLOW_NEXT, 307}, // 307 vorn_icall_addr
    {InlineNone, VORN_FLOW_NEXT, 308}, // 308 vorn_dyn_call
    {InlineI, VORN_FLOW_NEXT, 309}, // 309 vorn_memory_barrier
    {InlineNone, VORN_FLOW_NEXT, 310}, // 310 unused71
    {InlineNone, VORN_FLOW_NEXT, 311}, // 311 unused72
    {InlineI, VORN_FLOW_NEXT, 312}, // 312 vorn_jit_icall_addr
    {InlineNone, VORN_FLOW_NEXT, 313}, // 313 vorn_ldptr_int_req_flag
    {InlineNone, VORN_FLOW_NEXT, 314}, // 314 vorn_ldptr_card_table
    {InlineNone, VORN_FLOW_NEXT, 315}, // 315 vorn_ldptr_nursery_start
    {InlineNone, VORN_FLOW_NEXT, 316}, // 316 vorn_ldptr_nursery_bits
    {InlineSig, VORN_FLOW_CALL, 317}, // 317 vorn_calli_extra_arg
    {InlineNone, VORN_FLOW_NEXT, 318}, // 318 vorn_lddomain
    {InlineI, VORN_FLOW_NEXT, 319}, // 319 vorn_atomic_store_i4
    {InlineNone, VORN_FLOW_NEXT, 320}, // 320 vorn_save_last_error
    {InlineNone, VORN_FLOW_NEXT, 321}, // 321 vorn_get_rgctx_arg
    {InlineNone, VORN_FLOW_NEXT, 322}, // 322 vorn_ldptr_profiler_allocation_count
    {InlineNone, VORN_FLOW_NEXT, 323}, // 323 vorn_ld_delegate_method_ptr
    {InlineNone, VORN_FLOW_ERROR, 324}, // 324 vorn_rethrow
    {InlineNone, VORN_FLOW_NEXT, 325}, // 325 vorn_get_sp
    {InlineI, VORN_FLOW_NEXT, 326}, // 326 vorn_methodconst
    {InlineI, VORN_FLOW_NEXT, 327}, // 327 vorn_pinvoke_addr_cache
    {InlineI, VORN_FLOW_NEXT, 328}, // 328 vorn_remap_ovf_exc
    {InlineNone, VORN_FLOW_NEXT, 329}, // 329 vorn_ldvirtftn_delegate
    {0, 0, 0},
};

// The position of a name is its only link to its opcode: the n-th string belongs to row n of
// vorn_opcodes. A name added, dropped or moved here without the same change in the table shifts
// the names of the opcodes after it. Each name ends with an explicit zero byte, and the compiler
// joins the literals into one array, adding one more zero at the very end. The block thus starts
// with nop at 0, break at 4, ldarg.0 at 10 and ldarg.1 at 18.
static constexpr char opcode_names_packed[] =
    "nop" "\0"
    "break" "\0"
    "ldarg.0" "\0"
    "ldarg.1" "\0"
    "ldarg.2" "\0"
    "ldarg.3" "\0"
    "ldloc.0" "\0"
    "ldloc.1" "\0"
    "ldloc.2" "\0"
    "ldloc.3" "\0"
    "stloc.0" "\0"
    "stloc.1" "\0"
    "stloc.2" "\0"
    "stloc.3" "\0"
    "ldarg.s" "\0"
    "ldarga.s" "\0"
    "starg.s" "\0"
    "ldloc.s" "\0"
    "ldloca.s" "\0"
    "stloc.s" "\0"
    "ldnull" "\0"
    "ldc.i4.m1" "\0"
    "ldc.i4.0" "\0"
    "ldc.i4.1" "\0"
    "ldc.i4.2" "\0"
    "ldc.i4.3" "\0"
    "ldc.i4.4" "\0"
    "ldc.i4.5" "\0"
    "ldc.i4.6" "\0"
    "ldc.i4.7" "\0"
    "ldc.i4.8" "\0"
    "ldc.i4.s" "\0"
    "ldc.i4" "\0"
    "ldc.i8" "\0"
    "ldc.r4" "\0"
    "ldc.r8" "\0"
    "unused99" "\0"
    "dup" "\0"
    "pop" "\0"
    "jmp" "\0"
    "call" "\0"
    "calli" "\0"
    "ret" "\0"
    "br.s" "\0"
    "brfalse.s" "\0"
    "brtrue.s" "\0"
    "beq.s" "\0"
    "bge.s" "\0"
    "bgt.s" "\0"
    "ble.s" "\0"
    "blt.s" "\0"
    "bne.un.s" "\0"
    "bge.un.s" "\0"
    "bgt.un.s" "\0"
    "ble.un.s" "\0"
    "blt.un.s" "\0"
    "br" "\0"
    "brfalse" "\0"
    "brtrue" "\0"
    "beq" "\0"
    "bge" "\0"
    "bgt" "\0"
    "ble" "\0"
    "blt" "\0"
    "bne.un" "\0"
    "bge.un" "\0"
    "bgt.un" "\0"
    "ble.un" "\0"
    "blt.un" "\0"
    "switch" "\0"
    "ldind.i1" "\0"
    "ldind.u1" "\0"
    "ldind.i2" "\0"
    "ldind.u2" "\0"
    "ldind.i4" "\0"
    "ldind.u4" "\0"
    "ldind.i8" "\0"
    "ldind.i" "\0"
    "ldind.r4" "\0"
    "ldind.r8" "\0"
    "ldind.ref" "\0"
    "stind.ref" "\0"
    "stind.i1" "\0"
    "stind.i2" "\0"
    "stind.i4" "\0"
    "stind.i8" "\0"
    "stind.r4" "\0"
    "stind.r8" "\0"
    "add" "\0"
    "sub" "\0"
    "mul" "\0"
    "div" "\0"
    "div.un" "\0"
    "rem" "\0"
    "rem.un" "\0"
    "and" "\0"
    "or" "\0"
    "xor" "\0"
    "shl" "\0"
    "shr" "\0"
    "shr.un" "\0"
    "neg" "\0"
    "not" "\0"
    "conv.i1" "\0"
    "conv.i2" "\0"
    "conv.i4" "\0"
    "conv.i8" "\0"
    "conv.r4" "\0"
    "conv.r8" "\0"
    "conv.u4" "\0"
    "conv.u8" "\0"
    "callvirt" "\0"
    "cpobj" "\0"
    "ldobj" "\0"
    "ldstr" "\0"
    "newobj" "\0"
    "castclass" "\0"
    "isinst" "\0"
    "conv.r.un" "\0"
    "unused58" "\0"
    "unused1" "\0"
    "unbox" "\0"
    "throw" "\0"
    "ldfld" "\0"
    "ldflda" "\0"
    "stfld" "\0"
    "ldsfld" "\0"
    "ldsflda" "\0"
    "stsfld" "\0"
    "stobj" "\0"
    "conv.ovf.i1.un" "\0"
    "conv.ovf.i2.un" "\0"
    "conv.ovf.i4.un" "\0"
    "conv.ovf.i8.un" "\0"
    "conv.ovf.u1.un" "\0"
    "conv.ovf.u2.un" "\0"
    "conv.ovf.u4.un" "\0"
    "conv.ovf.u8.un" "\0"
    "conv.ovf.i.un" "\0"
    "conv.ovf.u.un" "\0"
    "box" "\0"
    "newarr" "\0"
    "ldlen" "\0"
    "ldelema" "\0"
    "ldelem.i1" "\0"
    "ldelem.u1" "\0"
    "ldelem.i2" "\0"
    "ldelem.u2" "\0"
    "ldelem.i4" "\0"
    "ldelem.u4" "\0"
    "ldelem.i8" "\0"
    "ldelem.i" "\0"
    "ldelem.r4" "\0"
    "ldelem.r8" "\0"
    "ldelem.ref" "\0"
    "stelem.i" "\0"
    "stelem.i1" "\0"
    "stelem.i2" "\0"
    "stelem.i4" "\0"
    "stelem.i8" "\0"
    "stelem.r4" "\0"
    "stelem.r8" "\0"
    "stelem.ref" "\0"
    "ldelem" "\0"
    "stelem" "\0"
    "unbox.any" "\0"
    "unused5" "\0"
    "unused6" "\0"
    "unused7" "\0"
    "unused8" "\0"
    "unused9" "\0"
    "unused10" "\0"
    "unused11" "\0"
    "unused12" "\0"
    "unused13" "\0"
    "unused14" "\0"
    "unused15" "\0"
    "unused16" "\0"
    "unused17" "\0"
    "conv.ovf.i1" "\0"
    "conv.ovf.u1" "\0"
    "conv.ovf.i2" "\0"
    "conv.ovf.u2" "\0"
    "conv.ovf.i4" "\0"
    "conv.ovf.u4" "\0"
    "conv.ovf.i8" "\0"
    "conv.ovf.u8" "\0"
    "unused50" "\0"
    "unused18" "\0"
    "unused19" "\0"
    "unused20" "\0"
    "unused21" "\0"
    "unused22" "\0"
    "unused23" "\0"
    "refanyval" "\0"
    "ckfinite" "\0"
    "unused24" "\0"
    "unused25" "\0"
    "mkrefany" "\0"
    "unused59" "\0"
    "unused60" "\0"
    "unused61" "\0"
    "unused62" "\0"
    "unused63" "\0"
    "unused64" "\0"
    "unused65" "\0"
    "unused66" "\0"
    "unused67" "\0"
    "ldtoken" "\0"
    "conv.u2" "\0"
    "conv.u1" "\0"
    "conv.i" "\0"
    "conv.ovf.i" "\0"
    "conv.ovf.u" "\0"
    "add.ovf" "\0"
    "add.ovf.un" "\0"
    "mul.ovf" "\0"
    "mul.ovf.un" "\0"
    "sub.ovf" "\0"
    "sub.ovf.un" "\0"
    "endfinally" "\0"
    "leave" "\0"
    "leave.s" "\0"
    "stind.i" "\0"
    "conv.u" "\0"
    "unused26" "\0"
    "unused27" "\0"
    "unused28" "\0"
    "unused29" "\0"
    "unused30" "\0"
    "unused31" "\0"
    "unused32" "\0"
    "unused33" "\0"
    "unused34" "\0"
    "unused35" "\0"
    "unused36" "\0"
    "unused37" "\0"
    "unused38" "\0"
    "unused39" "\0"
    "unused40" "\0"
    "unused41" "\0"
    "unused42" "\0"
    "unused43" "\0"
    "unused44" "\0"
    "unused45" "\0"
    "unused46" "\0"
    "unused47" "\0"
    "unused48" "\0"
    "prefix7" "\0"
    "prefix6" "\0"
    "prefix5" "\0"
    "prefix4" "\0"
    "prefix3" "\0"
    "prefix2" "\0"
    "prefix1" "\0"
    "prefixref" "\0"
    "arglist" "\0"
    "ceq" "\0"
    "cgt" "\0"
    "cgt.un" "\0"
    "clt" "\0"
    "clt.un" "\0"
    "ldftn" "\0"
    "ldvirtftn" "\0"
    "unused56" "\0"
    "ldarg" "\0"
    "ldarga" "\0"
    "starg" "\0"
    "ldloc" "\0"
    "ldloca" "\0"
    "stloc" "\0"
    "localloc" "\0"
    "unused57" "\0"
    "endfilter" "\0"
    "unaligned." "\0"
    "volatile." "\0"
    "tail." "\0"
    "initobj" "\0"
    "constrained." "\0"
    "cpblk" "\0"
    "initblk" "\0"
    "no." "\0"
    "rethrow" "\0"
    "unused" "\0"
    "sizeof" "\0"
    "refanytype" "\0"
    "readonly." "\0"
    "unused53" "\0"
    "unused54" "\0"
    "unused55" "\0"
    "unused70" "\0"
    "illegal" "\0"
    "endmac" "\0"
    "vorn_icall" "\0"
    "vorn_objaddr" "\0"
    "vorn_ldptr" "\0"
    "vorn_vtaddr" "\0"
    "vorn_newobj" "\0"
    "vorn_retobj" "\0"
    "vorn_ldnativeobj" "\0"
    "vorn_cisinst" "\0"
    "vorn_ccastclass" "\0"
    "vorn_save_lmf" "\0"
    "vorn_restore_lmf" "\0"
    "vorn_classconst" "\0"
    "vorn_not_taken" "\0"
    "vorn_tls" "\0"
    "vorn_icall_addr" "\0"
    "vorn_dyn_call" "\0"
    "vorn_memory_barrier" "\0"
    "unused71" "\0"
    "unused72" "\0"
    "vorn_jit_icall_addr" "\0"
    "vorn_ldptr_int_req_flag" "\0"
    "vorn_ldptr_card_table" "\0"
    "vorn_ldptr_nursery_start" "\0"
    "vorn_ldptr_nursery_bits" "\0"
    "vorn_calli_extra_arg" "\0"
    "vorn_lddomain" "\0"
    "vorn_atomic_store_i4" "\0"
    "vorn_save_last_error" "\0"
    "vorn_get_rgctx_arg" "\0"
    "vorn_ldptr_profiler_allocation_count" "\0"
    "vorn_ld_delegate_method_ptr" "\0"
    "vorn_rethrow" "\0"
    "vorn_get_sp" "\0"
    "vorn_methodconst" "\0"
    "vorn_pinvoke_addr_cache" "\0"
    "vorn_remap_ovf_exc" "\0"
    "vorn_ldvirtftn_delegate" "\0";

// Walks the packed block once and records where each name starts. The result has one entry per
// opcode and none for the closing zero row of vorn_opcodes, which has no name. Since the offsets
// come from the text itself, a name can be lengthened or shortened without any other edit.
static constexpr std::array<uint16_t, VORN_CEE_LAST> compute_name_offsets()
{
    // The braces zero the array. A constexpr function could not leave it uninitialized under the
    // rules before C++20.
    std::array<uint16_t, VORN_CEE_LAST> offsets{};
    uint32_t pos = 0;
    // At the top of each round pos is the first character of name i. The first rounds store 0 for
    // nop, 4 for break and 10 for ldarg.0.
    for (int i = 0; i < VORN_CEE_LAST; ++i) {
        // The cast would silently drop high bits of a larger position; the size assertion below
        // the table rules that out.
        offsets[i] = static_cast<uint16_t>(pos);
        // Stops on the zero byte that ends the current name. This runs in constant evaluation,
        // where reading outside the array is a compile error, so the scan cannot run off the block
        // at run time.
        while (opcode_names_packed[pos] != 0)
            ++pos;
        // Steps over the zero byte so that pos is on the next name. Without it the next scan would
        // stop at once and every later offset would point at an empty string.
        ++pos;
    }
    return offsets;
}

// Declaring the table constexpr forces the walk to happen in the compiler, so there is no start-up
// cost and no initialization order to respect.
static constexpr std::array<uint16_t, VORN_CEE_LAST> opcode_name_offsets = compute_name_offsets();
// An offset inside a block smaller than 65536 bytes is at most 65534, so it fits the 16-bit
// entries. If the names ever outgrow this, the element type of the offset table has to be widened.
static_assert(sizeof(opcode_names_packed) < 65536);
// Offsets grow with the opcode number, so checking the last one is enough to show that they all
// lie inside the block.
static_assert(opcode_name_offsets[VORN_CEE_LAST - 1] < sizeof(opcode_names_packed));

// Adds the opcode's offset to the start of the packed block; opcode 1 gives offset 4 and so
// "break". The result is a zero-terminated string in static storage: it stays valid for the whole
// run and must not be freed.
const char *vorn_opcode_name(int opcode)
{
    // Numbers outside the table, including the -1 that vorn_opcode_value returns for missing
    // bytes, yield null. VORN_CEE_LAST itself is refused too, because the closing row has no name.
    g_return_val_if_fail(opcode >= 0 && opcode < VORN_CEE_LAST, nullptr);
    return opcode_names_packed + opcode_name_offsets[opcode];
}

// Decodes the opcode at *ip and returns its number, or -1 when the bytes run out. On success *ip
// is left on the last byte of the opcode, not behind it: unchanged for a one-byte opcode, one
// further for a prefixed one. Callers therefore find the operand at *ip + 1 in both cases. On
// failure *ip is not moved.
int vorn_opcode_value(const unsigned char **ip, const unsigned char *end)
{
    const unsigned char *p = *ip;
    // Covers an empty range, and must come before the first read of *p.
    if (p >= end)
        return -1;
    // Two byte values do not stand for opcodes of their own but announce a second byte, each
    // selecting a different range of numbers.
    if (*p == VORN_CEE_PREFIX_FE || *p == VORN_CEE_PREFIX_INTERNAL) {
        // A prefix as the very last byte has no second byte to read. The test comes before *ip is
        // changed, so the caller's pointer still marks the cut-off instruction.
        if (end - p < 2)
            return -1;
        // The base places each prefixed group in its own stretch of the single number space, which
        // lets one flat table serve one-byte and two-byte opcodes alike. The FE group begins at
        // arglist, row 256, so FE 01, which is ceq in CIL, becomes 256 + 1 = 257.
        int base = *p == VORN_CEE_PREFIX_FE ? VORN_CEE_FE_FIRST : VORN_CEE_INTERNAL_FIRST;
        *ip = p + 1;
        // The second byte is not checked against the size of its group, so the sum can be larger
        // than the last table row. Test it against VORN_CEE_LAST before using it as an index, as
        // vorn_opcode_value_and_size does.
        return base + p[1];
    }
    // A byte without a prefix is its own number: 0x2A is 42, the row of ret.
    return *p;
}

// Reads a little-endian 32-bit value from any address, which is needed because operands follow the
// opcode bytes without alignment. The top byte is widened to unsigned before the shift, since
// moving a value of 128 or more up by 24 would not fit a signed int. The caller must have checked
// that four bytes are there.
static uint32_t read_u32(const unsigned char *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes that follow the last opcode byte, for every kind but the switch.
static int fixed_operand_size(uint8_t argument)
{
    // The result counts operand bytes only. A switch must not be sent here: its length depends on
    // a count in the stream, and the default branch would answer 4 for it.
    switch (argument) {
    case InlineNone:
        return 0;
    // The long forms carry a 16-bit index and the short forms an 8-bit one. ldarg takes two opcode
    // bytes and two operand bytes, 4 in all, while ldarg.s needs only 1 + 1 = 2.
    case InlineVar:
        return 2;
    // Besides short variables this covers the one-byte branch distances, as in br.s, and small
    // constants, as in ldc.i4.s.
    case ShortInlineVar:
    case ShortInlineBrTarget:
    case ShortInlineI:
        return 1;
    // The 64-bit constants of ldc.r8 and ldc.i8.
    case InlineR:
    case InlineI8:
        return 8;
    // What remains is 32 bits wide: metadata tokens for methods, fields, types, strings and
    // signatures, long branch distances, and the constants of ldc.i4 and ldc.r4. A new operand
    // kind of another width needs its own case, or it would be measured as 4 bytes.
    default:
        return 4;
    }
}

// Measures the whole instruction at *ip, prefix and operand included, and returns its length or
// -1. *value is written in either case: a negative value means the opcode itself was cut short,
// while a value of 0 or more with a result of -1 means an unknown number or an operand that does
// not fit. Once the opcode has been decoded, *ip stays on its last byte even if the operand then
// fails, so a caller that wants to retry or report the start must keep its own copy.
int vorn_opcode_value_and_size(const unsigned char **ip, const unsigned char *end, int *value)
{
    // Kept because the next call may advance *ip, and the prefix byte has to be counted in the
    // final length.
    const unsigned char *start = *ip;
    int number = vorn_opcode_value(ip, end);
    *value = number;
    // Must precede the table lookup: a prefixed opcode can decode to a number beyond the last row.
    if (number < 0 || number >= VORN_CEE_LAST)
        return -1;
    uint8_t argument = vorn_opcodes[number].argument;
    // This guards the table, not the input: a row whose operand kind is above InlineI8 is an error
    // in vorn_opcodes, and g_error ends the process.
    if (argument > InlineI8)
        g_error("Invalid opcode %d argument %d max opcode %d\n", number, argument, VORN_CEE_LAST);
    const unsigned char *last = *ip; // the last opcode byte
    // Counts from the last opcode byte and includes it, so it is at least 1 here and the cast
    // never sees a negative difference. The sizes below are counted from the same byte, which is
    // why they begin with 1 for the opcode.
    uint64_t available = static_cast<uint64_t>(end - last);
    uint64_t size;
    // A switch is followed by a 32-bit count and then by that many 32-bit branch distances, so its
    // length has to be read from the stream.
    if (argument == InlineSwitch) {
        // One opcode byte and four count bytes must be present before the count may be read.
        if (available < 5)
            return -1;
        uint32_t count = read_u32(last + 1);
        // This is the largest count for which 5 + 4 * count still fits in 32 bits: 0x3ffffffe
        // gives 0xfffffffd, and one more would pass 0xffffffff.
        if (count > 0x3ffffffeu)
            return -1;
        // A switch with 3 targets takes 5 + 12 = 17 bytes. The ull suffix makes the product 64
        // bits wide, so a large count reaches the comparison below without wrapping.
        size = 5 + 4ull * count;
    } else {
        // The 1 is the last opcode byte; a prefix is added only at the end. For ldarg this gives 1
        // + 2 = 3.
        size = 1 + fixed_operand_size(argument);
    }
    // The first test keeps the operand within the buffer, and the second makes sure the total can
    // be returned as a positive int. `last - start` is 1 for a prefixed opcode and 0 otherwise; it
    // is left out of the first comparison because available does not count the prefix either.
    if (size > available || size + (last - start) > INT32_MAX)
        return -1;
    // Adds the prefix back: ldarg ends up as 3 + 1 = 4, while a plain nop stays at 1. A successful
    // result is therefore never 0, and a loop that advances by it always moves on.
    return static_cast<int>(size + (last - start));
}

// The same measurement for callers that need only the length. ip is passed by value, so the
// movement made while decoding affects the local copy and the caller's pointer stays at the start
// of the instruction. To step through code, add the result to that pointer, but test for -1 first,
// since adding it would move backwards.
int vorn_opcode_size(const unsigned char *ip, const unsigned char *end)
{
    // Receives the opcode number, which is required by the call but dropped here; use
    // vorn_opcode_value_and_size when the reason for a -1 matters.
    int value;
    return vorn_opcode_value_and_size(&ip, end, &value);
}
