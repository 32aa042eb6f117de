#pragma once
// The one rule that picks the language of the texts shown: every component that chooses a text by
// language asks here, each time it writes, so a change of system language shows on the next write.

enum class DisplayLanguage { Russian, Spanish, Portuguese, Arabic, English };

// Russian, Spanish, Portuguese and Arabic are tested in that order; any other language, and one the
// platform cannot tell, gives English.
DisplayLanguage displayLanguage();
