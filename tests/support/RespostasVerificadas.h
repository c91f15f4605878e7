#pragma once

#include "widgets/Dialogo.h"

#include <QTest>

// For the cleanup() of every GUI test: a question, dialog or window that
// found no answer queued fails the test that caused it, with what was asked.
#define ZOR_VERIFICAR_RESPONDIDAS(respostas)                                                                      \
    do {                                                                                                          \
        const QStringList semResposta_ = (respostas).semResposta();                                               \
        QVERIFY2(semResposta_.isEmpty(),                                                                          \
                 qPrintable(QStringLiteral("sem resposta: ") + semResposta_.join(QStringLiteral(" | "))));        \
    } while (false)
