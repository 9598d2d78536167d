// Writes the IL of the type-system benchmark assembly to the path given: 10,000 classes, every
// one with fields of reference, value and generic-instance types and two methods; every second
// class derives from a generic instance over itself, so the assembly also makes 5,000
// generic-instance classes.
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    FILE *out = fopen(argv[1], "w");
    if (!out)
        return 1;
    fputs("// Generated: 10,000 classes for the type-system loading benchmark.\n"
          ".assembly extern System.Private.CoreLib { .ver 1:0:0:0 }\n"
          ".assembly TypesysBench { .ver 1:0:0:0 }\n.module TypesysBench.dll\n"
          ".class public sequential ansi sealed beforefieldinit Bench.Box`1<T> extends "
          "[System.Private.CoreLib]System.ValueType\n{\n  .field public !T item\n  .field public int32 count\n}\n"
          ".class public auto ansi beforefieldinit Bench.Base`1<T> extends [System.Private.CoreLib]System.Object\n{\n"
          "  .field public !T self\n  .field public int64 stamp\n"
          "  .method public hidebysig instance !T Get() cil managed { ldarg.0 ldfld !0 class Bench.Base`1<!T>::self ret }\n"
          "}\n",
          out);
    for (int i = 0; i < 10000; i++) {
        char parent[96];
        if (i % 2)
            snprintf(parent, sizeof parent, "class Bench.Base`1<class Bench.C%d>", i);
        else
            snprintf(parent, sizeof parent, "[System.Private.CoreLib]System.Object");
        fprintf(out,
                ".class public auto ansi beforefieldinit Bench.C%d extends %s\n{\n"
                "  .field public int32 a\n  .field public object b\n  .field public float64 c\n"
                "  .field public valuetype Bench.Box`1<int32> d\n  .field public static string e\n"
                "  .method public hidebysig instance int32 M(int32 x) cil managed { ldarg.1 ret }\n"
                "  .method public hidebysig static void S() cil managed { ret }\n}\n",
                i, parent);
    }
    return fclose(out) == 0 ? 0 : 1;
}
