// Qt's application classes, included so that they live beside the core's
// Display. On X11, qguiapplication.h brings in a declaration of Xlib's
// connection type, also called Display, at global scope; here it is declared
// under another name. Include this file before any Qt header in a file that
// also sees brain/display.h and needs QApplication, QGuiApplication or QTest.
#pragma once

#ifdef QGUIAPPLICATION_PLATFORM_H
#error "ui/qt_application.h must come before every other Qt header of this file"
#endif

#define Display QtX11Display
#include <QApplication>
#undef Display
