// Dear ImGui's OpenGL back end compiled a second time, for OpenGL ES 3: its ES path leaves out
// what ES lacks (polygon modes, sampler objects, primitive restart, base-vertex draws), which the
// desktop build would call and an ES context refuses. Epoxy stays the loader, so the functions
// resolve against whichever context is current. The back end is third-party code and is
// included unchanged; only its public names are renamed, beside the desktop build's.

#include <epoxy/gl.h>
// Epoxy declares the desktop enums too; the back end takes this one as a sign of desktop GL.
#undef GL_POLYGON_MODE
// Epoxy already declares everything ES 3.0 has; the system's ES header would clash with it.
#define __gles2_gl3_h_ 1
#define IMGUI_IMPL_OPENGL_ES3

#define ImGui_ImplOpenGL3_Data ImGui_ImplGles3_Data
#define ImGui_ImplOpenGL3_GetBackendData ImGui_ImplGles3_GetBackendData
#define ImGui_ImplOpenGL3_Init ImGui_ImplGles3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplGles3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplGles3_NewFrame
#define ImGui_ImplOpenGL3_SetupRenderState ImGui_ImplGles3_SetupRenderState
#define ImGui_ImplOpenGL3_RenderDrawData ImGui_ImplGles3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplGles3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplGles3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplGles3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplGles3_DestroyDeviceObjects

#include "imgui_impl_opengl3.cpp"
