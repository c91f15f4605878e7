// Opens the login dialog and the user and role registers on a small sample
// database and saves pictures of them, to look at them without a desktop:
//
//   xvfb-run -a build/tests/security/capturar_telas_seguranca PASTA
//
// Writes PASTA/<window>.png. Not a test: run by hand.
#include "AcessoTeste.h"
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "security/TfAcesso.h"
#include "security/TfGrupoRegistrar.h"
#include "security/TfUsuarioRegistrar.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <cstdio>

namespace
{
// processEvents lets pending layout and paint events run before grab, so the picture shows the
// latest state. A failed save is reported on stderr and the run goes on.
void salvar(QWidget &janela, const QString &pasta, const QString &nome)
{
    QApplication::processEvents();
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    if (!janela.grab().save(arquivo))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
    else
        std::printf("%s\n", qPrintable(arquivo));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Brazilian Portuguese locale for the texts and numbers the windows format.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The folder comes from the first argument, or else the current directory; mkpath creates it
    // when missing.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(pasta);
    AmbienteRegistros ambiente;
    QString erro;
    if (!ambiente.preparar(QStringLiteral("sqlite"), QStringLiteral("telas"), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    // limpar empties the sample database, so the users and the role added below are the only ones
    // shown.
    ambiente.limpar();
    ambiente.aplicativo(QStringLiteral("SIS"));
    ambiente.projeto(QStringLiteral("SIS"), QStringLiteral("P1"), QStringLiteral("DESENVOLVIMENTO"));
    Banco &b = ambiente.banco();
    AcessoTeste::inserirUsuario(b, "0", "Supervisor", "Supervisão", "Chefe#01");
    AcessoTeste::inserirUsuario(b, "5", "Ana Lima Souza", "Técnico", "tec5");
    // User 6 is stored with status I, so the list shows an inactive user beside the active ones.
    AcessoTeste::inserirUsuario(b, "6", "Bruno Teixeira", "Gerência", "ger6", "I");
    Seguranca::IncluirGrupo(b, {"SIS", "P1", "5", "Liderança"});

    TfAcesso acesso(ambiente.dm());
    acesso.show();
    (void)QTest::qWaitForWindowExposed(&acesso);
    salvar(acesso, pasta, QStringLiteral("acesso-vazio"));
    // digitar ends with Enter in the password box, so the next picture shows the dialog after the
    // check.
    AcessoTeste::digitar(acesso, "5", "tec5");
    salvar(acesso, pasta, QStringLiteral("acesso-conferido"));
    acesso.hide();

    TfUsuarioRegistrar usuarios(ambiente.dm());
    // A fixed size gives the same picture dimensions on every run.
    usuarios.resize(760, 420);
    usuarios.show();
    (void)QTest::qWaitForWindowExposed(&usuarios);
    salvar(usuarios, pasta, QStringLiteral("usuario-lista"));
    Gestos::clicarCelula(usuarios, 1, 0);
    Gestos::clicar(usuarios, QStringLiteral("btnChange"));
    salvar(usuarios, pasta, QStringLiteral("usuario-registro"));
    Gestos::clicar(usuarios, QStringLiteral("btnCancel"));
    usuarios.hide();

    TfGrupoRegistrar grupos(ambiente.dm());
    grupos.resize(760, 420);
    grupos.show();
    (void)QTest::qWaitForWindowExposed(&grupos);
    salvar(grupos, pasta, QStringLiteral("grupo-lista"));
    Gestos::clicar(grupos, QStringLiteral("btnInclude"));
    salvar(grupos, pasta, QStringLiteral("grupo-registro"));
    Gestos::clicar(grupos, QStringLiteral("btnCancel"));
    // Returns without entering the event loop; all the work is done by the direct calls above.
    return 0;
}
