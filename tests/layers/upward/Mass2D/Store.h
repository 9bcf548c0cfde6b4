#pragma once
// A store that needs a document: an include that runs up the layers.
#include "Matrixs/Document.h"
