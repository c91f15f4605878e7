#pragma once

#include "registers/TfPadraoPesquisa.h"

// The user search window: code, name, access level and last connection (never the password).
class TfUsuarioPesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfUsuarioPesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};
