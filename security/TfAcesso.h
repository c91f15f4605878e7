#pragma once

#include "security/Seguranca.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TfDMZor;

// The login dialog "Acesso ao Aplicativo": user code and password, checked
// when the password box is left (or Enter is pressed in it), at most two
// checks per opening (the third leaves with "Limite esgotado"), "Entra"
// after a successful check, "Nova Senha" for the user just checked,
// "Cancela" and "Sai".
//
// The outcome: EstadoAcesso of the session becomes "Acesso cancelado",
// "Sair" or "Limite esgotado", or stays as it was ("Entra", close box).
// The identified user is given by identificacao() only after "Entra"; the
// caller puts it into the session. Closing the dialog records the station.
class TfAcesso : public QDialog
{
    Q_OBJECT
public:
    explicit TfAcesso(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfAcesso() override;

    // True when the dialog closed through "Entra" after a successful check.
    bool identificado() const { return m_identificado; }
    const Seguranca::Identificacao &identificacao() const { return m_usuario; }
    int tentativas() const { return m_tentativas; }

    void FormActivate();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void done(int resultado) override;

private:
    void edCoUsuarioExit();
    void edSenhaExit();
    void btnEntraClick();
    void btnNovaSenhaClick();
    void btnCancelaClick();
    void btnSaiClick();
    void trocarSenha(const QString &texto);
    void sair(const QString &estado);

    TfDMZor &m_dm;
    QLineEdit *edCoUsuario;
    QLineEdit *edSenha;
    QLabel *pnlUsuario;
    QPushButton *btnEntra;
    QPushButton *btnNovaSenha;
    QPushButton *btnCancela;
    QPushButton *btnSai;

    int m_tentativas = 0;
    bool m_conferido = false;
    bool m_novaSenha = false;
    bool m_trocaObrigatoria = false;
    bool m_senhaDigitada = false; // the password box changed since its last check
    bool m_identificado = false;
    bool m_estacaoRegistrada = false;
    bool m_encerrando = false;
    QString m_ultimaSenha;
    QString m_novaSenhaPrimeira;
    Seguranca::Identificacao m_usuario;
};
