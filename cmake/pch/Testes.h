// Headers precompiled once for the test programs.
#include "Janelas.h"

#include <QSignalSpy>
#include <QTest>
