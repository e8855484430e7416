#pragma once
// Dear ImGui's OpenGL back end as built for OpenGL ES 3 contexts (ImGuiGles3Backend.cpp): the
// same calls as imgui_impl_opengl3.h under names of their own, so one game holds both and picks
// by the context it got.

struct ImDrawData;

bool ImGui_ImplGles3_Init(const char* glsl_version);
void ImGui_ImplGles3_Shutdown();
void ImGui_ImplGles3_NewFrame();
void ImGui_ImplGles3_RenderDrawData(ImDrawData* draw_data);
