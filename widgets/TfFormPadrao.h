#pragma once

#include "widgets/LayoutPrincipal.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QMdiSubWindow;
class QTableView;
class TfDMZor;

// The base plain window: it opens inside the main window's usable area and,
// while the preference "InfoForm" is "1", reopens with the placement it had
// when it was last closed. Its files live in the folder "Perfis" of the
// installation (RootDirectory), named after the window (nomeJanela()):
//   <nome>.txt          placement: state (0 normal, 1 minimized, 2 maximized),
//                       height, left, top, width, one per line
//   <nome>ComboBox.txt  hidden columns of a list (register and search windows)
//   <nome>DBGrid.txt    column layout of a list (register and search windows)
// With "InfoForm" "0" closing the window deletes them.
//
// The window works the same as a multi-document child (its placement is
// then that of the QMdiSubWindow holding it), as a secondary window and as a
// modal window (exibirModal).
class TfFormPadrao : public QWidget
{
    Q_OBJECT
public:
    explicit TfFormPadrao(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfFormPadrao() override;

    TfDMZor &dm() const { return m_dm; }

    // The window's name: objectName() when set, else the class name without
    // its leading "T" ("TfAplicativoRegistrar" -> "fAplicativoRegistrar").
    QString nomeJanela() const;
    // The "Perfis" folder: RootDirectory (the program's folder when the
    // setting is empty) followed by "Perfis".
    QString pastaPerfis() const;
    QString ArquivoPosicao() const;

    // The main window's layout figures (the screen's when there is no main
    // window), unless set here explicitly.
    LayoutPrincipal layoutPrincipal() const;
    void definirLayoutPrincipal(const LayoutPrincipal &layout) { m_layoutFixo = layout; }

    // The frame whose placement is kept: the QMdiSubWindow holding this
    // window, or the window itself.
    QWidget *moldura() const;
    QMdiSubWindow *subJanela() const;

    // The five lines of the placement file; five empty texts when missing.
    QStringList LerPosicao() const;
    // Rewrites the placement file with the current placement; failures ignored.
    void GravarPosicao() const;
    // The creation rule: placement read back and limited to the usable area.
    // Runs once, at the latest when the window is first shown.
    void AplicarPosicao();
    // The activation and resize rule: top of the area (below the toolbars for
    // secondary windows), left 0 when as wide as the screen.
    void AjustarPosicao();
    // Deletes every file of this window in the "Perfis" folder.
    void EsquecerJanela() const;

    // Column layout of a list: for each column its field, title, width,
    // visibility and position. Read back by the same window only; a missing
    // or unreadable file, or a column the list no longer has, is skipped.
    void salvarLayoutLista(const QTableView *grade) const;
    void restaurarLayoutLista(QTableView *grade) const;
    // The items of a hidden-columns list ("Título:posição"), one per line.
    void salvarColunasOcultas(const QStringList &itens) const;
    QStringList lerColunasOcultas() const;

    // Closes the window: its multi-document frame when it has one.
    void fecharJanela();

    // Shows the window modally and waits until it closes; returns the result
    // given to encerrar() (0 when it was closed otherwise, or with Esc).
    int exibirModal();
    void encerrar(int resultado);
    int resultado() const { return m_resultado; }
    bool modal() const { return m_modal; }

signals:
    // The window has closed (after its placement was saved or forgotten).
    void fechada();
    // The window changed the session values (the current project, after a
    // save or a deletion was committed): the main window refreshes itself.
    void sessaoAlterada();

protected:
    // Lists restored after AplicarPosicao (register and search windows).
    virtual void lerInformacoes() {}
    // Lists saved at close while "InfoForm" is "1", after the placement.
    virtual void gravarInformacoes() {}

    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void aplicarPosicaoLida();
    QString arquivoPerfil(const QString &sufixo) const;
    void gravarLinhas(const QString &arquivo, const QStringList &linhas) const;
    QStringList lerLinhas(const QString &arquivo) const;
    void acompanharSubJanela();

    TfDMZor &m_dm;
    std::optional<LayoutPrincipal> m_layoutFixo;
    bool m_posicaoAplicada = false;
    bool m_ajustando = false;
    bool m_modal = false;
    int m_resultado = 0;
    QMdiSubWindow *m_subAcompanhada = nullptr;
};
