#pragma once
// The program's version, kept in one place: the project version of the build
// (CMakeLists.txt), given to every source as ZV_VERSION. Both programs print
// it for --version, the about box shows it, the package carries it.

#ifndef ZV_VERSION
#error "ZV_VERSION comes from the build (the project version in CMakeLists.txt)"
#endif

namespace zv {

inline constexpr const char* ProgramVersion = ZV_VERSION;

}  // namespace zv
