// EGL 1.0 interface of the software renderer. Handles are plain integers:
// a display is the native display id (height << 16 | width); configs,
// surfaces and contexts are always 1.
#pragma once

#include <cstdint>

typedef int32_t EGLint;
typedef unsigned int EGLBoolean;
// Display handles are intptr_t, so the packed id fits: a 240x320 display gives (320 << 16) | 240 =
// 0x014000F0, that is 20971760.
typedef intptr_t EGLDisplay;
typedef intptr_t EGLConfig;
typedef intptr_t EGLSurface;
typedef intptr_t EGLContext;
typedef intptr_t NativeDisplayType;
typedef void* NativeWindowType;
typedef void* NativePixmapType;

#define EGL_VERSION_1_0 1

#define EGL_FALSE 0
#define EGL_TRUE 1

// EGL_DEFAULT_DISPLAY and EGL_NO_DISPLAY share the value 0, as do the null context and surface
// handles.
#define EGL_DEFAULT_DISPLAY ((NativeDisplayType)0)
#define EGL_NO_CONTEXT ((EGLContext)0)
#define EGL_NO_DISPLAY ((EGLDisplay)0)
#define EGL_NO_SURFACE ((EGLSurface)0)

// Errors
#define EGL_SUCCESS 0x3000
// The codes run without gaps from EGL_SUCCESS at 0x3000 to 0x300E, so subtracting 0x3000 gives 0
// to 14.
#define EGL_NOT_INITIALIZED 0x3001
#define EGL_BAD_ACCESS 0x3002
#define EGL_BAD_ALLOC 0x3003
#define EGL_BAD_ATTRIBUTE 0x3004
#define EGL_BAD_CONFIG 0x3005
#define EGL_BAD_CONTEXT 0x3006
#define EGL_BAD_CURRENT_SURFACE 0x3007
#define EGL_BAD_DISPLAY 0x3008
#define EGL_BAD_MATCH 0x3009
#define EGL_BAD_NATIVE_PIXMAP 0x300A
#define EGL_BAD_NATIVE_WINDOW 0x300B
#define EGL_BAD_PARAMETER 0x300C
#define EGL_BAD_SURFACE 0x300D
#define EGL_CONTEXT_LOST 0x300E

// Config attributes
#define EGL_BUFFER_SIZE 0x3020
#define EGL_ALPHA_SIZE 0x3021
#define EGL_BLUE_SIZE 0x3022
#define EGL_GREEN_SIZE 0x3023
#define EGL_RED_SIZE 0x3024
#define EGL_DEPTH_SIZE 0x3025
#define EGL_STENCIL_SIZE 0x3026
#define EGL_CONFIG_CAVEAT 0x3027
#define EGL_CONFIG_ID 0x3028
#define EGL_LEVEL 0x3029
#define EGL_MAX_PBUFFER_HEIGHT 0x302A
#define EGL_MAX_PBUFFER_PIXELS 0x302B
#define EGL_MAX_PBUFFER_WIDTH 0x302C
#define EGL_NATIVE_RENDERABLE 0x302D
#define EGL_NATIVE_VISUAL_ID 0x302E
#define EGL_NATIVE_VISUAL_TYPE 0x302F
// 0x3030 is not defined; the attribute numbering resumes at 0x3031.
#define EGL_SAMPLES 0x3031
#define EGL_SAMPLE_BUFFERS 0x3032
#define EGL_SURFACE_TYPE 0x3033
#define EGL_TRANSPARENT_TYPE 0x3034
#define EGL_TRANSPARENT_BLUE_VALUE 0x3035
#define EGL_TRANSPARENT_GREEN_VALUE 0x3036
#define EGL_TRANSPARENT_RED_VALUE 0x3037
// Attribute lists hold name and value pairs and end at EGL_NONE.
#define EGL_NONE 0x3038

// The cast makes it an EGLint, so it compares equal to a -1 read from an EGLint attribute list.
#define EGL_DONT_CARE ((EGLint)-1)
#define EGL_SLOW_CONFIG 0x3050
#define EGL_NON_CONFORMANT_CONFIG 0x3051
#define EGL_TRANSPARENT_RGB 0x3052
// Bits of an EGL_SURFACE_TYPE value that combine, e.g. EGL_WINDOW_BIT | EGL_PBUFFER_BIT = 0x05.
#define EGL_PBUFFER_BIT 0x01
#define EGL_PIXMAP_BIT 0x02
#define EGL_WINDOW_BIT 0x04

// Strings and surface attributes
#define EGL_VENDOR 0x3053
#define EGL_VERSION 0x3054
#define EGL_EXTENSIONS 0x3055
#define EGL_HEIGHT 0x3056
#define EGL_WIDTH 0x3057
#define EGL_LARGEST_PBUFFER 0x3058
// EGL_DRAW and EGL_READ are the two values eglGetCurrentSurface takes as readdraw.
#define EGL_DRAW 0x3059
#define EGL_READ 0x305A
#define EGL_CORE_NATIVE_ENGINE 0x305B

#ifdef __cplusplus
extern "C" {
#endif

EGLint eglGetError(void);
EGLDisplay eglGetDisplay(NativeDisplayType display_id);
EGLBoolean eglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor);
EGLBoolean eglTerminate(EGLDisplay dpy);
// name is EGL_VENDOR, EGL_VERSION or EGL_EXTENSIONS, the consecutive values 0x3053 to 0x3055.
const char* eglQueryString(EGLDisplay dpy, EGLint name);
// For "eglGetColorBufferPELLORAN" and "eglGetColorBufferQUALCOMM" this gives
// the colour buffer's memory itself, not a function.
void* eglGetProcAddress(const char* procname);
EGLBoolean eglGetConfigs(EGLDisplay dpy, EGLConfig* configs, EGLint config_size, EGLint* num_config);
EGLBoolean eglChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                           EGLint* num_config);
EGLBoolean eglGetConfigAttrib(EGLDisplay dpy, EGLConfig config, EGLint attribute, EGLint* value);
EGLSurface eglCreateWindowSurface(EGLDisplay dpy, EGLConfig config, NativeWindowType window, const EGLint* attrib_list);
EGLSurface eglCreatePixmapSurface(EGLDisplay dpy, EGLConfig config, NativePixmapType pixmap, const EGLint* attrib_list);
EGLSurface eglCreatePbufferSurface(EGLDisplay dpy, EGLConfig config, const EGLint* attrib_list);
EGLBoolean eglDestroySurface(EGLDisplay dpy, EGLSurface surface);
EGLBoolean eglQuerySurface(EGLDisplay dpy, EGLSurface surface, EGLint attribute, EGLint* value);
EGLContext eglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_list, const EGLint* attrib_list);
EGLBoolean eglDestroyContext(EGLDisplay dpy, EGLContext ctx);
EGLBoolean eglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx);
EGLContext eglGetCurrentContext(void);
EGLSurface eglGetCurrentSurface(EGLint readdraw);
EGLDisplay eglGetCurrentDisplay(void);
EGLBoolean eglQueryContext(EGLDisplay dpy, EGLContext ctx, EGLint attribute, EGLint* value);
EGLBoolean eglWaitGL(void);
EGLBoolean eglWaitNative(EGLint engine);
EGLBoolean eglSwapBuffers(EGLDisplay dpy, EGLSurface draw);
EGLBoolean eglCopyBuffers(EGLDisplay dpy, EGLSurface surface, NativePixmapType target);

// Extras of this renderer: the destination pixels of later swaps.
NativeWindowType eglGetNativeWindow(void);
// Takes the same void* type NativeWindowType is, so the value eglGetNativeWindow returns can be
// passed back unchanged.
EGLBoolean eglSetNativeWindow(NativeWindowType pixels);

#ifdef __cplusplus
}
#endif
