/*
 * Binds a line edit to one column of a Conjunto's current row. Dataset signals redisplay the value
 * through mostrar, typing sets a modified flag, and gravar converts the trimmed text and writes it
 * with definirValor only when that flag is set. Whether the box is read-only follows both the
 * dataset's edit state and the window's own read-only setting, and is recomputed on each
 * redisplay. Number columns get a validator, text is capped at the column's width, and sizeHint
 * sizes the box from the column's type and width.
 */
#include "registers/EditCampo.h"

#include "data/Conjunto.h"
#include "registers/ModeloLista.h"
#include "widgets/ValidadorNumero.h"

#include <QAction>
#include <QDate>

EditCampo::EditCampo(Conjunto *conjunto, const QString &campo, QWidget *parent)
    : QLineEdit(parent), m_conjunto(conjunto), m_campo(campo)
{
    // A width of zero or less keeps QLineEdit's default maximum length.
    if (const int largura = conjunto->tamanho(campo); largura > 0)
        setMaxLength(largura);
    // A number box refuses letters as they are typed.
    if (const Esquema::Tipo tipo = conjunto->tipo(campo);
        tipo == Esquema::Tipo::Inteiro || tipo == Esquema::Tipo::Real || tipo == Esquema::Tipo::Moeda)
        setValidator(new ValidadorNumero(this));
    connect(this, &QLineEdit::textEdited, this, &EditCampo::aoEditar);
    connect(conjunto, &Conjunto::posicaoAlterada, this, &EditCampo::mostrar);
    connect(conjunto, &Conjunto::recarregado, this, &EditCampo::mostrar);
    connect(conjunto, &Conjunto::estadoAlterado, this, &EditCampo::mostrar);
    connect(conjunto, &Conjunto::linhaAlterada, this, [this](int linha) {
        // A value written by another control: what this one holds stays.
        if (m_conjunto && linha == m_conjunto->linhaAtual() && !m_modificado)
            mostrar();
    });
    mostrar();
}

QSize EditCampo::sizeHint() const
{
    QSize tamanho = QLineEdit::sizeHint();
    if (!m_conjunto)
        return tamanho;
    int caracteres = 0;
    // Example: a width of 10 gives 10 advances of 'N' plus 14 pixels. A width of 100 is clamped to
    // 60 and uses the average width, because it is over 15. Each visible action adds 24 pixels.
    if (m_conjunto->tipo(m_campo) == Esquema::Tipo::Data)
        caracteres = 11;
    else if (const int largura = m_conjunto->tamanho(m_campo); largura > 0)
        caracteres = qBound(3, largura, 60);
    else
        caracteres = 12;
    // Short codes are mostly capitals, wider than the average letter.
    const QFontMetrics fm = fontMetrics();
    const int letra = caracteres <= 15 ? fm.horizontalAdvance(QLatin1Char('N')) : fm.averageCharWidth();
    int largura = letra * caracteres + 14;
    for (const QAction *a : actions())
        largura += a->isVisible() ? 24 : 0;
    tamanho.setWidth(largura);
    return tamanho;
}

void EditCampo::definirObrigatorio(bool obrigatorio)
{
    m_obrigatorio = obrigatorio;
    // The marking of required controls the register framework knows.
    setProperty("tag", obrigatorio ? -1 : 0);
}

void EditCampo::definirSomenteLeitura(bool somenteLeitura)
{
    m_somenteLeitura = somenteLeitura;
    // NoFocus, so tabbing passes over the box.
    setFocusPolicy(somenteLeitura ? Qt::NoFocus : Qt::StrongFocus);
    // A box the user never types into does not look like one he could.
    QPalette cores = palette();
    // When read-only is turned off, the Base colour comes from a default QPalette, which undoes
    // the Button colour set by an earlier call.
    cores.setColor(QPalette::Base,
                   somenteLeitura ? cores.color(QPalette::Button) : QPalette().color(QPalette::Base));
    setPalette(cores);
    atualizarEdicao();
}

void EditCampo::atualizarEdicao()
{
    const bool editando = m_conjunto && (m_conjunto->estado() == Conjunto::Estado::Edicao ||
                                         m_conjunto->estado() == Conjunto::Estado::Insercao);
    // Editable only while the dataset is editing or inserting and the box is not one the program
    // fills in.
    setReadOnly(m_somenteLeitura || !editando);
}

void EditCampo::mostrar()
{
    m_modificado = false;
    // Without an open dataset and a valid current row, the box is cleared.
    const bool aberto = m_conjunto && m_conjunto->aberto() && m_conjunto->linhaAtual() >= 0;
    setText(aberto ? ModeloLista::textoValor(m_conjunto->valor(m_campo)) : QString());
    // Puts the cursor at the start, so a long text shows its beginning.
    setCursorPosition(0);
    atualizarEdicao();
}

void EditCampo::aoEditar(const QString &texto)
{
    if (m_maiusculas) {
        const QString maiusculo = texto.toUpper();
        // setText does not emit textEdited, so this does not call itself again. The result is cut
        // to maxLength because upper case can lengthen a text, as "ß" becomes "SS"; the cursor is
        // then clamped to the new length.
        if (maiusculo != texto) {
            const int cursor = cursorPosition();
            setText(maiusculo.left(maxLength()));
            setCursorPosition(qMin(cursor, static_cast<int>(text().size())));
        }
    }
    m_modificado = true;
}

void EditCampo::definirTexto(const QString &texto)
{
    setText(m_maiusculas ? texto.toUpper() : texto);
    // Marks the box as modified, so the next gravar writes the text even though the user never
    // typed it.
    m_modificado = true;
}

bool EditCampo::gravar(QString *erro)
{
    if (!m_modificado || !m_conjunto)
        return true;
    const QString texto = text().trimmed();
    QVariant valor = texto.isEmpty() ? QVariant() : QVariant(texto);
    // Days and months may be typed without their leading zero.
    if (!texto.isEmpty() && m_conjunto->tipo(m_campo) == Esquema::Tipo::Data) {
        // The d/M/yyyy form also reads zero-padded days and months. A text that does not parse
        // stays a string, for definirValor to accept or refuse through erro.
        const QDate data = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
        if (data.isValid())
            valor = data;
    }
    if (!m_conjunto->definirValor(m_campo, valor, erro))
        return false;
    // Shows the value as the row now holds it (a text cut to the column).
    mostrar();
    return true;
}

QAction *EditCampo::adicionarBotao(const QIcon &icone, const QString &dica)
{
    // Each added button is forwarded as botaoClicado; it carries no indication of which button
    // fired.
    QAction *botao = addAction(icone, QLineEdit::TrailingPosition);
    botao->setToolTip(dica);
    connect(botao, &QAction::triggered, this, &EditCampo::botaoClicado);
    return botao;
}
