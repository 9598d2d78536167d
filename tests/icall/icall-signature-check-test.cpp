// The agreement check between a helper's C++ function type and its registered signature: a bool
// or void result never agrees with Int32, a 64-bit parameter never with Int32, a wrong count never
// agrees; a 32-bit parameter agrees with Int32, UInt32 or a pointer-sized code, enums by their
// underlying type, any pointer with Object or IntPtr.
#include <gtest/gtest.h>

#include <cstdint>

#include "icall/registry/icall-signature-check.h"

namespace {

struct Obj;
enum class Small : uint8_t { A };
enum Wide : int32_t { W };

bool bool_of_obj(Obj *) { return false; }
void void_of_obj(Obj *) {}
int32_t int_of_obj(Obj *) { return 0; }
uint32_t uint_of_obj(Obj *) { return 0; }
int32_t int_of_obj_flag(Obj *, uint8_t *) { return 0; }
bool bool_of_obj_flag(Obj *, uint8_t *) { return false; }
void *ptr_of_image_token_ctx(void *, int32_t, void *) { return nullptr; }
void *ptr_of_int64(int64_t) { return nullptr; }
void *ptr_of_int(int32_t) { return nullptr; }
Wide wide_of_obj(Obj *) { return W; }
Small small_of_obj(Obj *) { return Small::A; }
double double_of_double(double) { return 0; }
float float_of_double(double) { return 0; }
void void_of_obj_noexcept(Obj *) noexcept {}

TEST(IcallSignatureCheck, ResultsAgreeOnlyInTheirExactKind)
{
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(bool_of_obj, int32_obj)) << "a bool result leaves 24 bits undefined";
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(void_of_obj, int32_obj)) << "a void result is no Int32";
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(int_of_obj, int32_obj));
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(uint_of_obj, int32_obj)) << "results keep their signedness";
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(void_of_obj, void_object));
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(void_of_obj_noexcept, void_object));
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(int_of_obj_flag, int_obj_ptr));
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(bool_of_obj_flag, int_obj_ptr));
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(wide_of_obj, int32_obj)) << "an enum is its underlying type";
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(small_of_obj, int32_obj));
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(double_of_double, double_double));
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(float_of_double, double_double));
}

TEST(IcallSignatureCheck, ParametersAgreeByWidthAndCount)
{
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(ptr_of_image_token_ctx, ptr_ptr_ptr_ptr))
        << "compiled code writes the whole register the 32-bit token is read from";
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(ptr_of_int, ptr_int));
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(ptr_of_int64, ptr_int)) << "a 64-bit parameter would read undefined bits";
    EXPECT_TRUE(VORN_ICALL_SIG_AGREES(ptr_of_int64, ptr_ptr));
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(int_of_obj, int_obj_ptr)) << "one parameter short";
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(int_of_obj_flag, int32_obj)) << "one parameter too many";
    EXPECT_FALSE(VORN_ICALL_SIG_AGREES(bool_of_obj, ptr_obj)) << "a bool result is no IntPtr";
}

} // namespace
