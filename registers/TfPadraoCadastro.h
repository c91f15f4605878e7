#pragma once

#include "data/Conjunto.h"
#include "registers/TfPadraoLista.h"

#include <functional>

class Banco;
class ControleCampo;
class ErroBanco;
class QGridLayout;
class QLabel;
class QMenu;
class QStatusBar;

// The base register window: the list page of TfPadraoLista, a record page
// on whose panel (pnlCadastre) a register lays out its data-aware controls,
// the include / change / exclude / save / cancel commands on the toolbar and
// in the window menu "&Cadastro" (F2 to F6), the browse and edit states, the
// required-field check and the messages of database errors.
//
// A register binds the window to its dataset and statements in its
// constructor (definirConjunto, definirColunasGrade, definirSelectBase,
// definirFiltro), lays out pnlCadastre and adds its rules around the base
// commands. The list is loaded when the window is first shown.
//
// Saving posts the record and applies it at once in one transaction. When
// the database refuses it (a duplicate key, for instance) the message is
// shown and the record stays in edit with what was typed, so that it can be
// corrected and saved again, or cancelled.
class TfPadraoCadastro : public TfPadraoLista
{
    Q_OBJECT
public:
    static const QString TextoInclusao;  // "Inclusão em andamento..."
    static const QString TextoAlteracao; // "Alteração em andamento..."

    explicit TfPadraoCadastro(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfPadraoCadastro() override;

    void definirBaseDados(Banco *banco) { m_baseDados = banco; }
    Banco *BaseDados() const { return m_baseDados; }
    // Shown in the record page's status bar.
    void definirTextoStatus(const QString &texto);
    const QString &TextoStatus() const { return m_textoStatus; }
    void definirDesativada(bool desativada) { m_desativada = desativada; }
    bool Desativada() const { return m_desativada; }
    // The record that was current when the edit started; -1 outside an edit.
    int Marcador() const { return m_marcador; }

    // The window menu, merged into the main window's menu while the window is active.
    QMenu *mnuCadastro() const { return m_mnuCadastro; }

    // True while the dataset holds a record in edit or a new one.
    bool emEdicao() const;
    // True from Incluir until the new record is saved or dropped, a save
    // refused included: the record being edited is a new one.
    bool incluindo() const { return m_inclusao; }

    virtual void ModoNavegacao();
    virtual void ModoEdicao();
    virtual void CancelarEdicao();
    // The first enabled required control of `form` (in creation order)
    // whose trimmed text is empty: beep, "O campo deve conter valor", focus
    // on it, true. False when every required control has a value.
    virtual bool CampoObrigatorioVazio(QWidget *form);
    void MostrarErroBanco(const ErroBanco &erro);

protected:
    virtual void btnIncludeClick();
    virtual void btnChangeClick();
    virtual void btnExcludeClick();
    // True when the record was saved.
    virtual bool btnSaveClick();
    virtual void btnCancelClick();
    void DBGridDblClick() override;
    void aoNavegar() override;

    // The base exclusion: the current record is deleted and applied; the
    // rows that depend on it, deleted by `dependentes`, go in the same
    // transaction. On a database error nothing is deleted. True when the
    // deletion was committed.
    bool excluirRegistro(const std::function<void()> &dependentes = {});
    // The edit of a new record (true) or of the current one begins: the
    // status text and the state incluindo() reads.
    void iniciarEdicao(bool inclusao);
    // The base save: the controls' values are written to the record, which
    // is posted and applied; the rows `dependentes` creates go in the same
    // transaction. True when saved.
    bool gravarRegistro(const std::function<void()> &dependentes = {});
    // The save and the exclusion of a register whose rows an operation of
    // the logic libraries writes: the record is posted and refused as the
    // base commands do, and `escrever` writes each pending change (the
    // operation's refusal shown, the focus on the control of its field).
    bool gravarPorOperacao(const std::function<void(const Conjunto::Pendencia &)> &escrever);
    bool excluirPorOperacao(const std::function<void(const Conjunto::Pendencia &)> &escrever);
    // The control bound to a column of the register's dataset; null when none.
    virtual QWidget *controleDoCampo(const QString &campo) const;
    // The record page's fields, a labelled row each: the label (its buddy
    // the control) on the right of the first column, the control, and
    // `lado` right after it when given; the rows stay at the top of the page.
    // Returns the row.
    int campoRotulado(const QString &rotulo, QWidget *controle, QWidget *lado = nullptr);
    // The grid of those rows (made on first use), for what a register places
    // itself, and the row the next field takes.
    QGridLayout *gradeCampos();
    int proximaLinhaCampos() const { return m_linhaCampos; }
    // Takes `linhas` rows for widgets the register places itself.
    void reservarLinhasCampos(int linhas);
    // Runs an operation of the logic libraries that the register calls by
    // itself: its refusal is shown and the control of its field takes the
    // focus. True when it went through.
    bool executarOperacao(const std::function<void()> &operacao);

    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    // Keys of the record page: Enter goes to the next box and saves on the
    // last one; Esc cancels an edit (the window closes on Esc only in browse).
    void keyPressEvent(QKeyEvent *evento) override;

    QToolButton *btnInclude;
    QToolButton *btnChange;
    QToolButton *btnExclude;
    QToolButton *btnSave;
    QToolButton *btnCancel;
    QToolButton *btnReport;
    QToolButton *btnExcel;
    QAction *mnuInclude;
    QAction *mnuChange;
    QAction *mnuExclude;
    QAction *mnuSave;
    QAction *mnuCancel;
    QAction *mnuSair;
    QWidget *tabCadastre;
    QFrame *pnlCadastre;
    QStatusBar *StatusBar;

private:
    QList<ControleCampo *> controles() const;
    bool gravar(const std::function<void()> &dependentes,
                const std::function<void(const Conjunto::Pendencia &)> &escrever);
    bool excluir(const std::function<void()> &dependentes,
                 const std::function<void(const Conjunto::Pendencia &)> &escrever);
    // The box after `caixa` in the tab order of the record page that takes
    // typing (enabled, shown, not read-only; check boxes and buttons are
    // passed over); null when `caixa` is the last one.
    QWidget *proximaCaixa(QWidget *caixa) const;
    bool gravarControles();
    // Pending changes at close: asks, then saves or drops them. False keeps the window open.
    bool resolverPendencias();

    QMenu *m_mnuCadastro;
    QLabel *m_status;
    QGridLayout *m_gradeCampos = nullptr;
    int m_linhaCampos = 0;
    Banco *m_baseDados = nullptr;
    QString m_textoStatus;
    int m_marcador = -1;
    bool m_desativada = false;
    bool m_inclusao = false;
    bool m_ativada = false;
};
