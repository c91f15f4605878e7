// The user's tools list: slots, case-insensitive titles, edit, delete,
// reorder in one write, the ten-tool limit, starting without a shell.
#include "platform/RegistroSistema.h"
#include "tools/ListaFerramentas.h"

#include <QTemporaryDir>
#include <QTest>

class TesteListaFerramentas : public QObject
{
    Q_OBJECT

private:
    // Reads a value back through a second RegistroSistema opened on the same file, so each check
    // sees what the list stored there rather than what it holds in memory.
    static QString valor(const QString &arquivo, const QString &nome)
    {
        RegistroSistema r(arquivo);
        r.abrirChave(ListaFerramentas::Chave, false);
        return r.lerTexto(nome);
    }

private slots:
    // Three tools fill Key0/Path0 to Key2/Path2. Deleting the middle one must blank both of its
    // keys, and the next tool added must land in the freed slot 1 instead of slot 3.
    void excluirReusaSlot()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("registro.ini"));
        ListaFerramentas l(arquivo);
        using R = ListaFerramentas::Resultado;
        QCOMPARE(l.Adicionar(QStringLiteral("Calc"), QStringLiteral("/usr/bin/calc")), R::Ok);
        QCOMPARE(l.Adicionar(QStringLiteral("Editor"), QStringLiteral("/usr/bin/editor")), R::Ok);
        QCOMPARE(l.Adicionar(QStringLiteral("Planilha"), QStringLiteral("/usr/bin/planilha")), R::Ok);
        // Titles are compared without regard to case, so "EDITOR" clashes with the stored
        // "Editor". A title made only of spaces counts as empty.
        QCOMPARE(l.Adicionar(QStringLiteral("EDITOR"), QStringLiteral("/outro")), R::Duplicado);
        QCOMPARE(l.Adicionar(QStringLiteral("  "), QStringLiteral("/outro")), R::TituloVazio);

        // Deletion finds the tool by its title in any case and clears Key1 and Path1 in the file.
        QCOMPARE(l.Excluir(QStringLiteral("editor")), R::Ok);
        QCOMPARE(valor(arquivo, QStringLiteral("Key1")), QString());
        QCOMPARE(valor(arquivo, QStringLiteral("Path1")), QString());
        QCOMPARE(l.Titulos(), (QStringList{QStringLiteral("Calc"), QStringLiteral("Planilha")}));
        // Path lookup by title also ignores case.
        QCOMPARE(l.CaminhoFerramenta(QStringLiteral("PLANILHA")), QStringLiteral("/usr/bin/planilha"));

        QCOMPARE(l.Adicionar(QStringLiteral("Notas"), QStringLiteral("/usr/bin/notas")), R::Ok);
        // Notas reuses slot 1, the first empty slot, rather than taking slot 3.
        QCOMPARE(valor(arquivo, QStringLiteral("Key1")), QStringLiteral("Notas"));
        QCOMPARE(l.Titulos(), (QStringList{QStringLiteral("Calc"), QStringLiteral("Notas"), QStringLiteral("Planilha")}));
    }

    // Editing finds the tool in any case but rewrites only its path, so the stored title keeps its
    // original spelling. An unknown title changes nothing and returns NaoEncontrado.
    void editarMantemTitulo()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("registro.ini"));
        ListaFerramentas l(arquivo);
        using R = ListaFerramentas::Resultado;
        QCOMPARE(l.Adicionar(QStringLiteral("Calculadora"), QStringLiteral("/usr/bin/calc")), R::Ok);
        QCOMPARE(l.Editar(QStringLiteral("CALCULADORA"), QStringLiteral("/opt/outra/Soma")), R::Ok);
        QCOMPARE(valor(arquivo, QStringLiteral("Key0")), QStringLiteral("Calculadora"));
        QCOMPARE(valor(arquivo, QStringLiteral("Path0")), QStringLiteral("/opt/outra/Soma"));
        QCOMPARE(l.Editar(QStringLiteral("Inexistente"), QStringLiteral("/x")), R::NaoEncontrado);
    }

    // With A to D in slots 0 to 3 and B deleted, the used slots are 0, 2 and 3. RegravarOrdem must
    // pack the given order into slots 0, 1 and 2 and carry each path with its title. It must
    // restore the stored case, so "a" comes back as "A", and it must blank slot 3, which is no
    // longer used.
    void reordenar()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("registro.ini"));
        ListaFerramentas l(arquivo);
        using R = ListaFerramentas::Resultado;
        for (const char *t : {"A", "B", "C", "D"})
            QCOMPARE(l.Adicionar(QString::fromLatin1(t), QStringLiteral("/bin/") + QString::fromLatin1(t)), R::Ok);
        QCOMPARE(l.Excluir(QStringLiteral("b")), R::Ok); // slots 0, 2, 3 used
        QCOMPARE(l.RegravarOrdem({QStringLiteral("D"), QStringLiteral("a"), QStringLiteral("C")}), R::Ok);
        QCOMPARE(valor(arquivo, QStringLiteral("Key0")), QStringLiteral("D"));
        QCOMPARE(valor(arquivo, QStringLiteral("Path0")), QStringLiteral("/bin/D"));
        QCOMPARE(valor(arquivo, QStringLiteral("Key1")), QStringLiteral("A"));
        QCOMPARE(valor(arquivo, QStringLiteral("Path1")), QStringLiteral("/bin/A"));
        QCOMPARE(valor(arquivo, QStringLiteral("Key2")), QStringLiteral("C"));
        QCOMPARE(valor(arquivo, QStringLiteral("Key3")), QString());
        QCOMPARE(valor(arquivo, QStringLiteral("Path3")), QString());
    }

    // Ten tools fill the list. The eleventh returns Limite, and mensagem gives the text shown for
    // that result.
    void limite()
    {
        QTemporaryDir pasta;
        ListaFerramentas l(pasta.filePath(QStringLiteral("registro.ini")));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(l.Adicionar(QStringLiteral("T%1").arg(i), QStringLiteral("/bin/true")),
                     ListaFerramentas::Resultado::Ok);
        QCOMPARE(l.Adicionar(QStringLiteral("Onze"), QStringLiteral("/bin/true")), ListaFerramentas::Resultado::Limite);
        QCOMPARE(l.mensagem(ListaFerramentas::Resultado::Limite), QStringLiteral("Limite esgotado"));
    }

    // Each row gives the text typed as a tool path, the kind of destination DestinoDe must report,
    // and its target. Rows of kind Nada expect an empty target.
    void destino_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("alvo"); // the program, or the address opened
        using T = ListaFerramentas::Destino::Tipo;
        QTest::newRow("vazio") << "  " << int(T::Nada) << "";
        // Absolute paths to missing files, bare names, names with a dot and Windows paths all
        // resolve to Nada.
        QTest::newRow("arquivo que não existe") << "/nao/existe/programa" << int(T::Nada) << "";
        // A shell command line is a name like any other: nothing runs it.
        QTest::newRow("linha de comando") << "true; touch /tmp/zelmora-nao-deve-existir" << int(T::Nada) << "";
        QTest::newRow("nome sem arquivo") << "programa-que-nao-existe" << int(T::Nada) << "";
        QTest::newRow("nome com ponto") << "calc.exe" << int(T::Nada) << "";
        QTest::newRow("caminho do Windows") << "C:\\Programas\\calc.exe" << int(T::Nada) << "";
        // Surrounding spaces are trimmed before the path is checked.
        QTest::newRow("programa") << " /bin/true " << int(T::Programa) << "/bin/true";
        const QString documento = QStringLiteral(ZOR_TEST_DATA "/shell/registro-ferramentas.ini");
        // An existing data file becomes a Documento whose target is its file URL.
        QTest::newRow("documento") << documento << int(T::Documento) << QUrl::fromLocalFile(documento).toString();
        // Addresses with a scheme, web or mail, pass through unchanged as the document address.
        QTest::newRow("endereço") << "https://exemplo.com.br/ajuda" << int(T::Documento)
                                  << "https://exemplo.com.br/ajuda";
        QTest::newRow("correio") << "mailto:suporte@exemplo.com.br" << int(T::Documento)
                                 << "mailto:suporte@exemplo.com.br";
    }

    // For a program, the test checks the program path and its folder; every Programa row uses
    // /bin/true, hence /bin. For the other kinds it checks only the address, which for Nada must
    // be empty.
    void destino()
    {
        QFETCH(QString, caminho);
        QFETCH(int, tipo);
        QFETCH(QString, alvo);
        const ListaFerramentas::Destino d = ListaFerramentas::DestinoDe(caminho);
        QCOMPARE(int(d.tipo), tipo);
        if (d.tipo == ListaFerramentas::Destino::Tipo::Programa) {
            QCOMPARE(d.programa, alvo);
            QCOMPARE(d.pasta, QStringLiteral("/bin"));
        } else {
            QCOMPARE(d.endereco.toString(), alvo);
        }
        // This check runs after every row, not only the command-line row, so none of the rows may
        // make DestinoDe run the text it was given.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/zelmora-nao-deve-existir")));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TesteListaFerramentas)
#include "tst_lista_ferramentas.moc"
