.data D = { int32(1) [4], float64(2.5), char*("x"), bytearray(01 02) }
.field static int32 F at D
