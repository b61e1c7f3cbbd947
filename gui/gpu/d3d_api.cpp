/*
 * Loads dxgi, d3d11 and the shader compiler from the system folder only, then looks up
 * D3D11CreateDevice and D3DCompile by name, failing with a message that names the first module or
 * function missing.
 */
#include "gpu/d3d_api.hpp"

namespace gui::gpu {

namespace {

// Null when the module is not in System32; no other folder is searched.
HMODULE system_module(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

template <class Fn>
Fn function(HMODULE module, const char* name) {
  // GetProcAddress gives null for an unknown name, which the caller checks; the cast goes through
  // void* to turn the generic pointer into the typed one.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Expected<D3dApi, std::string> load_d3d_api() {
  // dxgi first, so the copy d3d11 links against is the system folder's.
  if (!system_module(L"dxgi.dll")) return Unexpected<std::string>("dxgi.dll is not in the system folder");
  HMODULE d3d11 = system_module(L"d3d11.dll");
  if (!d3d11) return Unexpected<std::string>("d3d11.dll is not in the system folder");
  HMODULE compiler = system_module(L"d3dcompiler_47.dll");
  if (!compiler) return Unexpected<std::string>("d3dcompiler_47.dll is not in the system folder");
  D3dApi api;
  api.create_device = function<CreateDeviceFn>(d3d11, "D3D11CreateDevice");
  api.compile = function<CompileFn>(compiler, "D3DCompile");
  if (!api.create_device) return Unexpected<std::string>("d3d11.dll has no D3D11CreateDevice");
  if (!api.compile) return Unexpected<std::string>("d3dcompiler_47.dll has no D3DCompile");
  return api;
}

}  // namespace gui::gpu
