// The document of the program: it holds no data; the framework's new-document
// handling is all it does.
#pragma once

#include "framework/document.h"

class CVornakelDoc : public CDocument {};
