#pragma once

#include "core/Contexto.h"
#include "core/ContagemContrato.h"
#include "reports/PaginaRelatorio.h"
#include "widgets/TfFormPadrao.h"

#include <QMap>

class QLabel;

// "Contagem para Contrato": the project's figures under its metric guide,
// by mark (points, percentage, contract points), by kind, the items not
// measurable, the contract's points, the price and the value, counted for
// the project the window was opened for when it opens, when the user comes
// back to it and on Calcular; Imprimir and Visualizar print the report of
// the last count. A project without a guide, or a
// failure, shows its message and leaves every figure at its placeholder.
class TfContagemContrato : public TfFormPadrao
{
    Q_OBJECT
public:
    TfContagemContrato(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    void btnCalcularClick();
    void btnImprimirClick();
    void btnTelaClick();
    void btnExitClick();

    // The text of a value label ("lblPFContrato", "lblContratoALT", ...).
    QString rotulo(const QString &nome) const;
    const Contexto &sessao() const { return m_sessao; }

private:
    void calcular(bool avisar);
    void mostrar();
    QLabel *valor(const QString &nome);
    DocumentoRelatorio montarRelatorio() const;

    Contexto m_sessao;
    std::optional<ResultadoContrato> m_resultado;
    QMap<QString, QLabel *> m_rotulos;
};
