#pragma once
#include "Mass2D/Store.h"
