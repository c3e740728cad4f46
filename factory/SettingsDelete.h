#pragma once

// "Setting Delete": removes every saved setting of the program, the whole
// "Vimbrola1" store, without a question. Settings the window writes at
// closing come back then.
void DeleteAllSettings();
