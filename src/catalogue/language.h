#pragma once
// The one rule that picks the language of the texts shown: every component that chooses a text by
// language asks here, each time it writes, so a change of system language shows on the next write.

enum class DisplayLanguage { Russian, Spanish, Portuguese, Arabic, English };

// Russian, Spanish, Portuguese and Arabic are tested in that order; any other language, and one the
// platform cannot tell, gives English.
DisplayLanguage displayLanguage();

// The two-letter code of a display language ("en", "ru", "es", "pt", "ar"), as the platform's
// outcome words and the text tables take it.
const char* languageCode(DisplayLanguage language);
