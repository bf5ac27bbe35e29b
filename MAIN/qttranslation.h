#ifndef QTTRANSLATION_H
#define QTTRANSLATION_H

// Qt's own texts (the standard buttons of the message boxes, the file
// dialogs) in the program's language: Debian's qtbase translation, installed
// beside the program's translator and switched with it.
namespace QtTranslation {

// Chinese loads qtbase_zh_CN; otherwise Qt's built-in English texts are used.
// False when the Chinese file could not be loaded (Qt's texts stay English).
bool select(bool chinese);

} // namespace QtTranslation

#endif // QTTRANSLATION_H
