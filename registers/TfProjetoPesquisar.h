#pragma once

#include "registers/TfPadraoPesquisa.h"

// The project search window, with which the user chooses the current project.
class TfProjetoPesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfProjetoPesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};
