// The toolkit's own texts (file dialog labels, the overwrite question, message box buttons) in Japanese,
// to match the program's windows, from the translations the system installs with Qt.
#pragma once

namespace platform {

// Installs Qt's Japanese translations in the running application; returns whether they were found (the
// toolkit's English texts stay otherwise). Call once, after the application object is made.
bool installJapaneseToolkitTexts();

}  // namespace platform
