#pragma once

#include "registers/TfPadraoPesquisa.h"

// The environment, resource and phase searches: modal pick windows over
// their own read-only queries.
class TfAmbientePesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfAmbientePesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};

class TfRecursoPesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfRecursoPesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};

class TfFasePesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfFasePesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};
