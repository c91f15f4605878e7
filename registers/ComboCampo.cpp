/*
 * Keeps a drop-down of fixed values in step with one column of the dataset's current row, and
 * records a choice only while the row is in edit or insertion. Dataset signals call mostrar, which
 * reloads the value and clears the modified flag. The currentIndexChanged handler sets that flag
 * only outside mostrar and only in edit, and gravar writes the chosen text through definirValor
 * only when the flag is set. Outside edit, keys, clicks, the wheel and the popup are blocked, so
 * the shown value cannot change.
 */
#include "registers/ComboCampo.h"

#include "data/Conjunto.h"

#include <QKeyEvent>

ComboCampo::ComboCampo(Conjunto *conjunto, const QString &campo, const QStringList &valores, QWidget *parent)
    : QComboBox(parent), m_conjunto(conjunto), m_campo(campo), m_valores(valores)
{
    addItems(valores);
    // Starts with no selection, so a null column shows blank rather than the first value.
    setCurrentIndex(-1);
    // Any change the user makes while the row is in edit (mouse, arrows, a typed letter).
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_mostrando && editando())
            m_modificado = true;
    });
    connect(conjunto, &Conjunto::posicaoAlterada, this, &ComboCampo::mostrar);
    connect(conjunto, &Conjunto::recarregado, this, &ComboCampo::mostrar);
    connect(conjunto, &Conjunto::estadoAlterado, this, &ComboCampo::mostrar);
    connect(conjunto, &Conjunto::linhaAlterada, this, [this](int linha) {
        // A change to the current row redisplays only while this combo holds no unsaved choice, so
        // a write by another control does not discard it.
        if (m_conjunto && linha == m_conjunto->linhaAtual() && !m_modificado)
            mostrar();
    });
    mostrar();
}

void ComboCampo::definirObrigatorio(bool obrigatorio)
{
    m_obrigatorio = obrigatorio;
    setProperty("tag", obrigatorio ? -1 : 0);
}

bool ComboCampo::editando() const
{
    return m_conjunto && (m_conjunto->estado() == Conjunto::Estado::Edicao ||
                          m_conjunto->estado() == Conjunto::Estado::Insercao);
}

void ComboCampo::mostrar()
{
    m_modificado = false;
    // Set while this method changes the index itself, so the handler does not count those changes
    // as a user choice.
    m_mostrando = true;
    const bool aberto = m_conjunto && m_conjunto->aberto() && m_conjunto->linhaAtual() >= 0;
    const QString valor = aberto ? m_conjunto->valor(m_campo).toString() : QString();
    // A stored value outside the list is shown as it is, not hidden.
    while (count() > m_valores.size())
        removeItem(count() - 1);
    // An empty value maps to index -1 (no selection). Example: with valores {"A","B"} and a stored
    // "C", "C" is appended as item 2 and selected; the next mostrar removes it, because count 3
    // exceeds 2.
    int i = valor.isEmpty() ? -1 : findText(valor);
    if (i < 0 && !valor.isEmpty()) {
        addItem(valor);
        i = count() - 1;
    }
    setCurrentIndex(i);
    m_mostrando = false;
}

bool ComboCampo::gravar(QString *erro)
{
    if (!m_modificado || !m_conjunto)
        return true;
    // No selection is written as a null QVariant, not as an empty string.
    if (!m_conjunto->definirValor(m_campo, textoAtual().isEmpty() ? QVariant() : QVariant(textoAtual()),
                                  erro))
        return false;
    m_modificado = false;
    return true;
}

// Outside an edit the list shows the row's value and takes no choice.
void ComboCampo::keyPressEvent(QKeyEvent *evento)
{
    // Tab, Backtab and Escape still go to the base handling outside edit, so focus can move on.
    if (editando() || evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab ||
        evento->key() == Qt::Key_Escape)
        QComboBox::keyPressEvent(evento);
    else
        evento->ignore();
}

void ComboCampo::mousePressEvent(QMouseEvent *evento)
{
    if (editando())
        QComboBox::mousePressEvent(evento);
}

void ComboCampo::wheelEvent(QWheelEvent *evento)
{
    if (editando())
        QComboBox::wheelEvent(evento);
}

void ComboCampo::showPopup()
{
    if (editando())
        QComboBox::showPopup();
}
