#pragma once

// Record sets and text input streams answer EOF(), as the class library has
// always spelt it. <cstdio> defines EOF as a macro, which would turn every
// such call into "(-1)()"; neither the C++ library nor Qt uses the macro in
// their headers, so it is dropped wherever those classes are declared.
#include <cstdio>
#ifdef EOF
#undef EOF
#endif
