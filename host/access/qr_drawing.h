#pragma once
// A QR code drawn with its quiet zone: as text for a terminal, two rows of
// modules to a line in Unicode half blocks (a line is about twice as tall as a
// character is wide, so the modules come out square), and as a picture for the
// page. A camera reads dark modules on light; a terminal's own colours may be
// either way round, so the text either sets its colours itself (black on white,
// for a terminal that shows ANSI colours) or is drawn for the terminal's.
#include <string>

#include "host/draw/rgba_image.h"
#include "host/access/qr_code.h"

enum class QrTerminal {
  Coloured,       // black on white with ANSI colours, right on any terminal
  LightOnDark,    // no colours; the light modules drawn, for light text on a dark terminal
  DarkOnLight,    // no colours; the dark modules drawn, for dark text on a light terminal
};

// Lines ending in '\n'.
std::string qr_terminal_text(const QrCode& code, QrTerminal terminal);

// Black modules on white, `module_pixels` (1 to 64) pixels square each.
RgbaImage qr_picture(const QrCode& code, int module_pixels);
