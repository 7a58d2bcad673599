#include <QTest>

#include "app/qt_style.h"
#include "drawing_tests.h"

void DrawingTests::initTestCase() { qf::install_font_substitutions(); }

QTEST_MAIN(DrawingTests)
