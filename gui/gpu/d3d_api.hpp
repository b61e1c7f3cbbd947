#pragma once
// The Direct3D entry points, taken at run time from the system folder only: d3d11.dll, dxgi.dll
// and d3dcompiler_47.dll are not KnownDLLs, and the elevated program usually starts from a
// Downloads folder where a planted copy would otherwise win. None of them is in the import table.
#include <d3d11.h>
#include <d3dcompiler.h>

#include <string>

#include "runtime/expected.hpp"
#include "win32_floor/system_message.hpp"

namespace gui::gpu {

using CreateDeviceFn = decltype(&D3D11CreateDevice);
using CompileFn = decltype(&D3DCompile);

struct D3dApi {
  CreateDeviceFn create_device = nullptr;
  CompileFn compile = nullptr;
};

// The modules stay loaded for the rest of the process. The error names the DLL or function missing.
Expected<D3dApi, std::string> load_d3d_api();

// The system's text for an HRESULT, with the code.
using win32_floor::hresult_text;

}  // namespace gui::gpu
