// The frameworks' NSValue class messages and accessors for the structures of value-structs.h,
// added to GNUstep's NSValue at run time (only where NSValue does not answer the selector yet).
// A class message keeps the structure's bytes in GNUstep's general concrete value class, GSValue:
// valueWithBytes:objCType: would pick, by the shape of the encoding alone, the classes GNUstep
// keeps for its own points, sizes and rectangles, whose getValue: copies only the first member
// (measured with GNUstep Base 1.28). An accessor copies the stored bytes out through a buffer of the stored type's own size, so an NSValue holding some
// other, larger type never writes past the structure (a smaller one leaves the rest zero).
#include "platform/objc/value-structs.h"

#include <objc/runtime.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/objc/objc-msgsend.h"

namespace {

template <typename T> struct Encoding;

#define VORN_STRUCT_ENCODING(T, text) \
    template <> struct Encoding<T> { static constexpr const char *value = text; }

#define VORN_CMTIME "{CMTime=qiIq}"
#define VORN_CMTIMERANGE "{CMTimeRange=" VORN_CMTIME VORN_CMTIME "}"
VORN_STRUCT_ENCODING(CGPoint, "{CGPoint=dd}");
VORN_STRUCT_ENCODING(CGSize, "{CGSize=dd}");
VORN_STRUCT_ENCODING(CGRect, "{CGRect={CGPoint=dd}{CGSize=dd}}");
VORN_STRUCT_ENCODING(CGVector, "{CGVector=dd}");
VORN_STRUCT_ENCODING(CGAffineTransform, "{CGAffineTransform=dddddd}");
VORN_STRUCT_ENCODING(NSDirectionalEdgeInsets, "{NSDirectionalEdgeInsets=dddd}");
VORN_STRUCT_ENCODING(CATransform3D, "{CATransform3D=dddddddddddddddd}");
VORN_STRUCT_ENCODING(CLLocationCoordinate2D, "{CLLocationCoordinate2D=dd}");
VORN_STRUCT_ENCODING(CMTime, VORN_CMTIME);
VORN_STRUCT_ENCODING(CMTimeRange, VORN_CMTIMERANGE);
VORN_STRUCT_ENCODING(CMTimeMapping, "{CMTimeMapping=" VORN_CMTIMERANGE VORN_CMTIMERANGE "}");
VORN_STRUCT_ENCODING(CMVideoDimensions, "{CMVideoDimensions=ii}");
VORN_STRUCT_ENCODING(MKCoordinateSpan, "{MKCoordinateSpan=dd}");
VORN_STRUCT_ENCODING(SCNMatrix4, "{SCNMatrix4=ffffffffffffffff}");
VORN_STRUCT_ENCODING(SCNVector3, "{SCNVector3=fff}");
VORN_STRUCT_ENCODING(SCNVector4, "{SCNVector4=ffff}");
VORN_STRUCT_ENCODING(UIEdgeInsets, "{UIEdgeInsets=dddd}");
VORN_STRUCT_ENCODING(UIOffset, "{UIOffset=dd}");

SEL selector(const char *name) { return sel_registerName(name); }

Class nsvalue_class() { return objc_getClass("NSValue"); }

// The class that keeps any structure's bytes whole; NSValue itself where GNUstep has no GSValue.
id byte_value_class()
{
    static id general = reinterpret_cast<id>(objc_getClass("GSValue"));
    return general;
}

// + (NSValue *)valueWithT:(T)value
template <typename T> id make_value(id, SEL, T value)
{
    const void *bytes = &value;
    if (id general = byte_value_class()) {
        id made = objc_send(objc_send(general, selector("alloc")), selector("initWithBytes:objCType:"), bytes,
                            Encoding<T>::value);
        return objc_send(made, selector("autorelease"));
    }
    return objc_send(reinterpret_cast<id>(nsvalue_class()), selector("valueWithBytes:objCType:"), bytes,
                     Encoding<T>::value);
}

// - (T)TValue
template <typename T> T read_value(id self, SEL)
{
    const char *stored_type = objc_send<const char *>(self, selector("objCType"));
    int stored_size = stored_type ? objc_sizeof_type(stored_type) : 0;
    std::vector<unsigned char> bytes(std::max<size_t>(sizeof(T), stored_size > 0 ? size_t(stored_size) : 0));
    objc_send<void>(self, selector("getValue:"), static_cast<void *>(bytes.data()));
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// Method encodings without offsets ("@@:{CGRect=...}", "{CGRect=...}@:"): the runtime only
// records them.
template <typename T> void add_pair(const char *class_message, const char *accessor)
{
    Class klass = nsvalue_class();
    Class meta = object_getClass(reinterpret_cast<id>(klass));
    std::string maker_types = std::string("@@:") + Encoding<T>::value;
    std::string reader_types = std::string(Encoding<T>::value) + "@:";
    if (!class_getClassMethod(klass, selector(class_message)))
        class_addMethod(meta, selector(class_message), objc_function_cast<IMP>(make_value<T>), maker_types.c_str());
    if (!class_getInstanceMethod(klass, selector(accessor)))
        class_addMethod(klass, selector(accessor), objc_function_cast<IMP>(read_value<T>), reader_types.c_str());
}

void install()
{
    add_pair<CGAffineTransform>("valueWithCGAffineTransform:", "CGAffineTransformValue");
    add_pair<CGPoint>("valueWithCGPoint:", "CGPointValue");
    add_pair<CGRect>("valueWithCGRect:", "CGRectValue");
    add_pair<CGSize>("valueWithCGSize:", "CGSizeValue");
    add_pair<CGVector>("valueWithCGVector:", "CGVectorValue");
    add_pair<NSDirectionalEdgeInsets>("valueWithDirectionalEdgeInsets:", "directionalEdgeInsetsValue");
    add_pair<CATransform3D>("valueWithCATransform3D:", "CATransform3DValue");
    add_pair<CLLocationCoordinate2D>("valueWithMKCoordinate:", "MKCoordinateValue");
    add_pair<CMTime>("valueWithCMTime:", "CMTimeValue");
    add_pair<CMTimeMapping>("valueWithCMTimeMapping:", "CMTimeMappingValue");
    add_pair<CMTimeRange>("valueWithCMTimeRange:", "CMTimeRangeValue");
    add_pair<CMVideoDimensions>("valueWithCMVideoDimensions:", "CMVideoDimensionsValue");
    add_pair<MKCoordinateSpan>("valueWithMKCoordinateSpan:", "MKCoordinateSpanValue");
    add_pair<SCNMatrix4>("valueWithSCNMatrix4:", "SCNMatrix4Value");
    add_pair<SCNVector3>("valueWithSCNVector3:", "SCNVector3Value");
    add_pair<SCNVector4>("valueWithSCNVector4:", "SCNVector4Value");
    add_pair<UIEdgeInsets>("valueWithUIEdgeInsets:", "UIEdgeInsetsValue");
    add_pair<UIOffset>("valueWithUIOffset:", "UIOffsetValue");
}

}  // namespace

extern "C" void vorn_nsvalue_install_struct_accessors(void)
{
    static std::once_flag once;
    std::call_once(once, install);
}
