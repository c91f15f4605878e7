#pragma once

#include "widgets/InfoVersao.h"

#include <QDialog>

class QLabel;

// The splash window shown while the program starts, and the about box
// ("Sobre"): no border; the product name twice (a shadow under the real
// one), the company, "Versão " and the file version, the legal notice and
// the comments, all from the program's version information. As the about
// box it is modal and closes on Esc or on a click on its panel, picture or
// group box.
class TfSplash : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Abertura, Sobre };

    explicit TfSplash(Modo modo = Modo::Abertura, QWidget *parent = nullptr);

    const InfoVersao &info() const { return m_info; }
    // The version texts the program keeps from its version information.
    QString VersaoPrograma() const { return m_info.versaoArquivo; }
    QString VersaoProduto() const { return m_info.versaoProdutoNumero(); }

    // Shows the window at once, painted, without waiting (start-up).
    void exibirAbertura();

protected:
    void mousePressEvent(QMouseEvent *evento) override;

private:
    Modo m_modo;
    InfoVersao m_info;
};
