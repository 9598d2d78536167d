// The plain C structures that NSValue carries for the UI, graphics, media, location and scene
// frameworks, laid out as those frameworks publish them (CGFloat is double here, SceneKit's
// components float), with their Objective-C type encodings; and the stand-in for the frameworks'
// NSValue accessors, which GNUstep Base lacks. Every structure is defined here once; the
// sizes are pinned below because managed code mirrors them byte for byte.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CGPoint { double x, y; } CGPoint;
typedef struct CGSize { double width, height; } CGSize;
typedef struct CGRect { CGPoint origin; CGSize size; } CGRect;
typedef struct CGVector { double dx, dy; } CGVector;
typedef struct CGAffineTransform { double a, b, c, d, tx, ty; } CGAffineTransform;
typedef struct NSDirectionalEdgeInsets { double top, leading, bottom, trailing; } NSDirectionalEdgeInsets;
typedef struct CATransform3D {
    double m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44;
} CATransform3D;
typedef struct CLLocationCoordinate2D { double latitude, longitude; } CLLocationCoordinate2D;
typedef struct CMTime { int64_t value; int32_t timescale; uint32_t flags; int64_t epoch; } CMTime;
typedef struct CMTimeRange { CMTime start, duration; } CMTimeRange;
typedef struct CMTimeMapping { CMTimeRange source, target; } CMTimeMapping;
typedef struct CMVideoDimensions { int32_t width, height; } CMVideoDimensions;
typedef struct MKCoordinateSpan { double latitudeDelta, longitudeDelta; } MKCoordinateSpan;
typedef struct SCNMatrix4 {
    float m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44;
} SCNMatrix4;
typedef struct SCNVector3 { float x, y, z; } SCNVector3;
typedef struct SCNVector4 { float x, y, z, w; } SCNVector4;
typedef struct UIEdgeInsets { double top, left, bottom, right; } UIEdgeInsets;
typedef struct UIOffset { double horizontal, vertical; } UIOffset;
// Foundation's NSRange (NSUInteger location and length), for files that do not see Foundation.
typedef struct VornNSRange { uintptr_t location, length; } VornNSRange;

// Gives NSValue the frameworks' class messages (valueWithCGRect: ...) and accessors
// (CGRectValue ...) for every structure above that it does not answer yet. Safe to call from
// any thread, any number of times; the work is done once.
void vorn_nsvalue_install_struct_accessors(void);

#ifdef __cplusplus
}

static_assert(sizeof(CGRect) == 32 && sizeof(CGAffineTransform) == 48 && sizeof(CATransform3D) == 128);
static_assert(sizeof(CMTime) == 24 && sizeof(CMTimeRange) == 48 && sizeof(CMTimeMapping) == 96);
static_assert(sizeof(CMVideoDimensions) == 8 && sizeof(SCNMatrix4) == 64 && sizeof(SCNVector3) == 12);
static_assert(sizeof(SCNVector4) == 16 && sizeof(UIEdgeInsets) == 32 && sizeof(NSDirectionalEdgeInsets) == 32);
static_assert(sizeof(VornNSRange) == 16);
#endif
