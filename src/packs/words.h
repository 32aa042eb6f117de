#pragma once
// The outcome of an import in words: the packs library words its log lines, and the command line its
// terminal lines, through the one table of outcome words the app's cards use too.
#include "../platform/outcome_text.h"
