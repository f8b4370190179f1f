#pragma once
// The Oracle dialect adapter: everything a backend that translates the suite's SQL needs in one include.

#include "oracle/Catalog.h"
#include "oracle/Functions.h"
#include "oracle/SqliteCatalog.h"
#include "oracle/Translation.h"
#include "oracle/TranslationCache.h"
#include "oracle/Translator.h"
#include "oracle/ValueKind.h"
