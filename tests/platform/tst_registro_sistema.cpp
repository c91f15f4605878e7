// The registry store: keys and values in the INI-layout files of the two roots.
#include "platform/RegistroSistema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Tipo = RegistroSistema::TipoValor;
// Registers TipoValor with the meta-type system, as QTest data columns of that type require.
Q_DECLARE_METATYPE(RegistroSistema::TipoValor)

namespace
{

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A missing or unreadable file reads as empty, so the contains() checks fail instead of the
    // test stopping here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    // Parent folders are created first, because the store's path lies in a Tarvex subfolder.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

} // namespace

class TesteRegistroSistema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void raizesSeguemOAmbiente();
    void abrirSemCriar();
    void textosIdaEVolta_data();
    void textosIdaEVolta();
    void nomesSemDiferencaDeCaixa_data();
    void nomesSemDiferencaDeCaixa();
    void enumerar();
    void apagarValorMantemChave();
    void apagarChaveComSubchaves();
    void valoresQueNaoSaoTexto();
    void arquivoDanificado_data();
    void arquivoDanificado();
    void gravacaoNaoPerdeAlteracaoDeOutraInstancia();
    void falhasDizemPorque();

private:
    // Uses the same Tarvex/registry.ini layout that arquivoDaRaiz builds, but inside the test's
    // own folder.
    QString arquivo() const { return m_pasta->filePath(QStringLiteral("Tarvex/registry.ini")); }
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TesteRegistroSistema::init()
{
    // init runs before every test, so each test gets a new, empty folder, and the old one is
    // removed when the pointer is reset.
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pasta->isValid());
}

void TesteRegistroSistema::raizesSeguemOAmbiente()
{
    const QByteArray usuario = qgetenv("XDG_CONFIG_HOME");
    const QByteArray maquina = qgetenv("ZELMORA_SYSTEM_CONFIG_DIR");
    QVERIFY(!usuario.isEmpty() && !maquina.isEmpty()); // set by the test helper
    // Each root maps to its variable followed by Tarvex/registry.ini.
    QCOMPARE(RegistroSistema::arquivoDaRaiz(RegistroSistema::Raiz::UsuarioAtual),
             QString::fromLocal8Bit(usuario) + QStringLiteral("/Tarvex/registry.ini"));
    QCOMPARE(RegistroSistema::arquivoDaRaiz(RegistroSistema::Raiz::MaquinaLocal),
             QString::fromLocal8Bit(maquina) + QStringLiteral("/Tarvex/registry.ini"));

    // The two roots are two stores: a value of one is not seen in the other.
    qputenv("XDG_CONFIG_HOME", m_pasta->filePath("usuario").toLocal8Bit());
    // Both roots move into the temporary folder, so the writes below leave the stores the
    // variables named alone.
    qputenv("ZELMORA_SYSTEM_CONFIG_DIR", m_pasta->filePath("maquina").toLocal8Bit());
    RegistroSistema usuarioAtual(RegistroSistema::Raiz::UsuarioAtual);
    // The leading backslash and the SOFTWARE spelling are accepted, and true creates the key.
    QVERIFY(usuarioAtual.abrirChave(QStringLiteral("\\SOFTWARE\\Tarvex\\Zor\\Tools"), true));
    QVERIFY(usuarioAtual.escreverTexto(QStringLiteral("Key0"), QStringLiteral("Calculadora")));
    RegistroSistema maquinaLocal(RegistroSistema::Raiz::MaquinaLocal);
    // Read before the environment is restored. The checks come after the restore so that a failure
    // cannot leave the environment changed.
    const bool existeNaMaquina =
        maquinaLocal.abrirChave(QStringLiteral("\\SOFTWARE\\Tarvex\\Zor\\Tools"), false);
    qputenv("XDG_CONFIG_HOME", usuario);
    qputenv("ZELMORA_SYSTEM_CONFIG_DIR", maquina);
    QVERIFY(!existeNaMaquina);
    QVERIFY(lerArquivo(m_pasta->filePath("usuario/Tarvex/registry.ini")).contains("Key0=Calculadora"));
}

void TesteRegistroSistema::abrirSemCriar()
{
    RegistroSistema r(arquivo());
    QVERIFY(!r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), false));
    QVERIFY(r.erro().isEmpty()); // missing is not an error
    // Opening without creating must not create the file either.
    QVERIFY(!QFile::exists(arquivo()));

    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), true));
    // The key is reported as given, leading backslash included.
    QCOMPARE(r.chaveAtual(), QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"));
    bool ok = false;
    // A missing value reads as an empty string with ok true, and tipoValor tells it apart as
    // Ausente.
    QCOMPARE(r.lerTexto(QStringLiteral("Key0"), &ok), QString());
    QVERIFY(ok);
    QCOMPARE(r.tipoValor(QStringLiteral("Key0")), Tipo::Ausente);
    // The section name is stored without the leading backslash.
    QVERIFY(lerArquivo(arquivo()).contains("[Software\\Tarvex\\Zor\\Tools]"));

    // Keys above a created key exist too.
    RegistroSistema outro(arquivo());
    // A fresh instance reads the file, and the parent key exists although it has no section of its
    // own.
    QVERIFY(outro.abrirChave(QStringLiteral("Software\\Tarvex"), false));
    QVERIFY(outro.chaveExiste(QStringLiteral("\\Software")));
}

void TesteRegistroSistema::textosIdaEVolta_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("linha"); // as the file keeps it

    QTest::newRow("texto simples") << "Key0"
                                   << "Calculadora" << QByteArray("Key0=Calculadora");
    QTest::newRow("nome com espaços, valor acentuado")
        << "BLOCK SIZE"
        << "Configuração média" << QByteArray("BLOCK SIZE=Configuração média");
    // The newline in the expected line proves that nothing follows the '='.
    QTest::newRow("vazio") << "SHAREDMEMLOCATION"
                           << "" << QByteArray("SHAREDMEMLOCATION=\n");
    // Values that need it are quoted and escaped by the RegistroFormato rules, while plain ones,
    // backslashes included, go in raw.
    QTest::newRow("espaços nas pontas") << "Path0"
                                        << "  /usr/bin/x  " << QByteArray("Path0=\"  /usr/bin/x  \"");
    QTest::newRow("várias linhas") << "Nota"
                                   << "linha 1\nlinha 2" << QByteArray("Nota=\"linha 1\\nlinha 2\"");
    QTest::newRow("texto que parece dword") << "UseCount"
                                            << "dword:3" << QByteArray("UseCount=\"dword:3\"");
    QTest::newRow("caminho do Windows") << "DLLPATH"
                                        << "C:\\Arquivos\\BDE" << QByteArray("DLLPATH=C:\\Arquivos\\BDE");
}

void TesteRegistroSistema::textosIdaEVolta()
{
    QFETCH(QString, nome);
    QFETCH(QString, valor);
    QFETCH(QByteArray, linha);
    {
        RegistroSistema r(arquivo());
        QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Teste"), true));
        QVERIFY2(r.escreverTexto(nome, valor), qPrintable(r.erro()));
    }
    QVERIFY2(lerArquivo(arquivo()).contains(linha), lerArquivo(arquivo()).constData());

    // The second instance must find the value in the file alone.
    RegistroSistema r(arquivo());
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Teste"), false));
    bool ok = false;
    QCOMPARE(r.lerTexto(nome, &ok), valor);
    QVERIFY(ok);
    // A value written as text reads back with the Texto type.
    QCOMPARE(r.tipoValor(nome), Tipo::Texto);
}

void TesteRegistroSistema::nomesSemDiferencaDeCaixa_data()
{
    QTest::addColumn<QString>("chaveGravada");
    QTest::addColumn<QString>("chaveLida");
    QTest::addColumn<QString>("nomeGravado");
    QTest::addColumn<QString>("nomeLido");
    // Keys and value names match without regard to case, accented letters included.
    QTest::newRow("ASCII") << "\\SOFTWARE\\tarvex\\ZOR\\tools"
                           << "\\Software\\Tarvex\\Zor\\Tools"
                           << "KEY0"
                           << "Key0";
    QTest::newRow("letras acentuadas") << "\\Software\\Ação\\Configuração"
                                       << "\\SOFTWARE\\AÇÃO\\CONFIGURAÇÃO"
                                       << "Versão"
                                       << "VERSÃO";
}

void TesteRegistroSistema::nomesSemDiferencaDeCaixa()
{
    QFETCH(QString, chaveGravada);
    QFETCH(QString, chaveLida);
    QFETCH(QString, nomeGravado);
    QFETCH(QString, nomeLido);
    RegistroSistema r(arquivo());
    QVERIFY(r.abrirChave(chaveGravada, true));
    QVERIFY(r.escreverTexto(nomeGravado, QStringLiteral("primeiro")));

    // Opening an existing key in another spelling with true creates nothing new.
    QVERIFY(r.abrirChave(chaveLida, true));
    QCOMPARE(r.chaveAtual(), chaveGravada); // the first spelling stays
    QCOMPARE(r.lerTexto(nomeLido), QStringLiteral("primeiro"));
    QVERIFY(r.escreverTexto(nomeLido, QStringLiteral("segundo")));
    // Writing under the other spelling updates the one value, which keeps its first name.
    QCOMPARE(r.valores(), QStringList{nomeGravado});
    QCOMPARE(r.lerTexto(nomeGravado), QStringLiteral("segundo"));
    // A single '[' in the file means a single section.
    QCOMPARE(lerArquivo(arquivo()).count('['), 1);
}

void TesteRegistroSistema::enumerar()
{
    RegistroSistema r(arquivo());
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zelmora\\Forms\\TfPreview"), true));
    // Values are listed in the order written, not sorted.
    for (const char *nome : {"WindowState", "Height", "Left", "Top", "Width"})
        QVERIFY(r.escreverTexto(QString::fromLatin1(nome), QStringLiteral("0")));
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), true));
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Borland\\BLW32"), true));

    // The open key is BLW32, the last one opened, and it has no children.
    QCOMPARE(r.subchaves(), QStringList());
    // Tarvex exists only through the keys below it, so it opens without create and holds no
    // values.
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex"), false));
    QCOMPARE(r.subchaves(), QStringList({"Zelmora", "Zor"}));
    QCOMPARE(r.valores(), QStringList());
    // An empty name opens the root.
    QVERIFY(r.abrirChave(QString(), false));
    QCOMPARE(r.subchaves(), QStringList{"Software"});
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zelmora\\Forms\\TfPreview"), false));
    QCOMPARE(r.valores(), QStringList({"WindowState", "Height", "Left", "Top", "Width"}));
}

void TesteRegistroSistema::apagarValorMantemChave()
{
    RegistroSistema r(arquivo());
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), true));
    QVERIFY(r.escreverTexto(QStringLiteral("Key0"), QStringLiteral("Editor")));
    // The value name matches without regard to case.
    QVERIFY(r.apagarValor(QStringLiteral("key0")));
    QVERIFY(r.apagarValor(QStringLiteral("Key9"))); // missing: no error
    QCOMPARE(r.valores(), QStringList());
    // The key stays although it has no values left.
    QVERIFY(r.chaveExiste(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools")));
    QVERIFY(!lerArquivo(arquivo()).contains("Key0"));
}

void TesteRegistroSistema::apagarChaveComSubchaves()
{
    RegistroSistema r(arquivo());
    // AB starts with the same letter as A but is a separate key.
    for (const char *chave : {"A\\B", "A\\B\\C", "A\\B\\D\\E", "A\\F", "AB"}) {
        QVERIFY(r.abrirChave(QString::fromLatin1(chave), true));
        QVERIFY(r.escreverTexto(QStringLiteral("v"), QString::fromLatin1(chave)));
    }
    // The key opened here lies below the one about to be deleted.
    QVERIFY(r.abrirChave(QStringLiteral("A\\B\\C"), false));
    // Deletion matches without regard to case and takes every key below, including A\B\D, which
    // existed only through A\B\D\E.
    QVERIFY(r.apagarChave(QStringLiteral("\\a\\b")));
    QVERIFY(!r.chaveAberta()); // the open key went with it
    for (const char *chave : {"A\\B", "A\\B\\C", "A\\B\\D", "A\\B\\D\\E"})
        QVERIFY2(!r.chaveExiste(QString::fromLatin1(chave)), chave);
    QVERIFY(r.chaveExiste(QStringLiteral("A\\F")));
    QVERIFY(r.chaveExiste(QStringLiteral("AB"))); // same start, other key
    // Deleting a missing key succeeds.
    QVERIFY(r.apagarChave(QStringLiteral("\\A\\Inexistente")));

    // The key above stays even when only the deleted key made it exist.
    QVERIFY(r.abrirChave(QStringLiteral("X\\Y\\Z"), true));
    QVERIFY(r.apagarChave(QStringLiteral("X\\Y\\Z")));
    QVERIFY(r.chaveExiste(QStringLiteral("X\\Y")));
    QVERIFY(!r.chaveExiste(QStringLiteral("X\\Y\\Z")));

    // The root cannot be deleted: the call fails with an error and leaves every key in place.
    QVERIFY(!r.apagarChave(QStringLiteral("\\")));
    QVERIFY(!r.erro().isEmpty());
    QVERIFY(r.chaveExiste(QStringLiteral("A\\F")));
}

void TesteRegistroSistema::valoresQueNaoSaoTexto()
{
    // Written by hand, as another program could leave the file.
    gravarArquivo(arquivo(), "[Software\\Borland\\Database Engine]\n"
                             "UseCount=dword:00000003\n"
                             "Caminho=hex(2):43,00,3a,00,00,00\n"
                             "DLLPATH=/opt/bde\n");
    RegistroSistema r(arquivo());
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\Borland\\Database Engine"), false));
    // Non-text values are listed with the text ones, in file order.
    QCOMPARE(r.valores(), QStringList({"UseCount", "Caminho", "DLLPATH"}));
    QCOMPARE(r.tipoValor(QStringLiteral("UseCount")), Tipo::NaoTexto);
    QCOMPARE(r.tipoValor(QStringLiteral("Caminho")), Tipo::NaoTexto);
    // ok starts true, so the check proves that lerTexto sets it to false.
    bool ok = true;
    QCOMPARE(r.lerTexto(QStringLiteral("UseCount"), &ok), QString());
    QVERIFY(!ok);
    // The error names the value that could not be read as text.
    QVERIFY(r.erro().contains(QStringLiteral("UseCount")));

    // Kept unchanged when the key is rewritten.
    QVERIFY(r.escreverTexto(QStringLiteral("DLLPATH"), QStringLiteral("/opt/novo")));
    // Non-text lines come back byte for byte when the key is rewritten.
    const QByteArray depois = lerArquivo(arquivo());
    QVERIFY(depois.contains("UseCount=dword:00000003\n"));
    QVERIFY(depois.contains("Caminho=hex(2):43,00,3a,00,00,00\n"));

    // Writing text replaces it.
    QVERIFY(r.escreverTexto(QStringLiteral("UseCount"), QStringLiteral("4")));
    // Once text is written over it, the value is text.
    QCOMPARE(r.tipoValor(QStringLiteral("UseCount")), Tipo::Texto);
    QCOMPARE(r.lerTexto(QStringLiteral("UseCount"), &ok), QStringLiteral("4"));
    QVERIFY(ok);
}

void TesteRegistroSistema::arquivoDanificado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // leParte tells whether the rest of the file is still read: bytes that are not text lose the
    // whole file, while one bad line loses only that line.
    QTest::addColumn<bool>("leParte");
    // The explicit length keeps the NULs in the data.
    QTest::newRow("bytes binários") << QByteArray("RIFF\0\0\xff\xfe[Software]\0x=1", 22) << false;
    QTest::newRow("texto em Latin-1") << QByteArray("[Software\\T]\nNome=Jos\xE9\n") << false;
    QTest::newRow("linha ilegível") << QByteArray("[Software\\T]\nNome=Ana\nlixo sem igual\n") << true;
}

void TesteRegistroSistema::arquivoDanificado()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, leParte);
    gravarArquivo(arquivo(), conteudo);

    RegistroSistema r(arquivo());
    // QTest fails a test when an expected message never arrives, so each ignoreMessage states a
    // warning the store must give.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("danificado|ilegíveis")));
    QCOMPARE(r.abrirChave(QStringLiteral("\\Software\\T"), false), leParte);
    // The warning names the file.
    QVERIFY(r.aviso().contains(arquivo()));
    if (leParte)
        QCOMPARE(r.lerTexto(QStringLiteral("Nome")), QStringLiteral("Ana"));
    QCOMPARE(lerArquivo(arquivo()), conteudo); // reading changes nothing

    // The next write keeps the damaged file aside and writes a sound one. (A
    // partly readable file already has the key: opening it writes nothing and
    // warns once more.)
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("danificado|ilegíveis")));
    if (leParte)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ilegíveis")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("guardado como")));
    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\T"), true));
    QVERIFY(r.escreverTexto(QStringLiteral("Novo"), QStringLiteral("1")));
    // The copy set aside holds the original bytes.
    QCOMPARE(lerArquivo(arquivo() + QStringLiteral(".danificado")), conteudo);
    RegistroSistema depois(arquivo());
    QVERIFY(depois.abrirChave(QStringLiteral("\\Software\\T"), false));
    // The new file is sound, so a new instance gives no warning.
    QVERIFY(depois.aviso().isEmpty());
    QCOMPARE(depois.lerTexto(QStringLiteral("Novo")), QStringLiteral("1"));
    // Nome carries over only from the partly readable file, and nothing survives from an
    // unreadable one.
    QCOMPARE(depois.lerTexto(QStringLiteral("Nome")), leParte ? QStringLiteral("Ana") : QString());
}

void TesteRegistroSistema::gravacaoNaoPerdeAlteracaoDeOutraInstancia()
{
    RegistroSistema a(arquivo());
    RegistroSistema b(arquivo());
    // Both instances open the key before either of them writes.
    QVERIFY(a.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), true));
    QVERIFY(b.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), true));
    QVERIFY(b.escreverTexto(QStringLiteral("Key1"), QStringLiteral("de b")));
    // a writes after b, and c below shows that a's save kept b's Key1.
    QVERIFY(a.escreverTexto(QStringLiteral("Key0"), QStringLiteral("de a")));

    RegistroSistema c(arquivo());
    QVERIFY(c.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zor\\Tools"), false));
    QCOMPARE(c.lerTexto(QStringLiteral("Key0")), QStringLiteral("de a"));
    QCOMPARE(c.lerTexto(QStringLiteral("Key1")), QStringLiteral("de b"));
    // Only the store and its lock file: no temporary file left behind.
    QCOMPARE(QDir(QFileInfo(arquivo()).absolutePath()).entryList(QDir::Files, QDir::Name),
             QStringList({"registry.ini", "registry.ini.lock"}));
}

void TesteRegistroSistema::falhasDizemPorque()
{
    RegistroSistema r(arquivo());
    // ']' is not allowed in a key name.
    QVERIFY(!r.abrirChave(QStringLiteral("\\Software\\A]B"), true));
    QVERIFY(r.erro().contains(QStringLiteral("inválido")));
    // After the failed open no key is open, so writing is refused.
    QVERIFY(!r.escreverTexto(QStringLiteral("x"), QStringLiteral("y")));
    QVERIFY(r.erro().contains(QStringLiteral("Nenhuma chave")));

    QVERIFY(r.abrirChave(QStringLiteral("\\Software\\T"), true));
    // An invalid value name is refused and quoted in the error, and nothing reaches the file.
    QVERIFY(!r.escreverTexto(QStringLiteral("a=b"), QStringLiteral("y")));
    QVERIFY(r.erro().contains(QStringLiteral("a=b")));
    QVERIFY(!lerArquivo(arquivo()).contains("a=b"));

    // A store whose folder cannot be made (a plain file stands in the way).
    gravarArquivo(m_pasta->filePath("ocupado"), "arquivo comum");
    // The store's folder would have to be made below a plain file.
    RegistroSistema bloqueado(m_pasta->filePath("ocupado/Tarvex/registry.ini"));
    QVERIFY(!bloqueado.abrirChave(QStringLiteral("\\Software\\T"), true));
    QVERIFY(!bloqueado.erro().isEmpty());
    // The failed attempt leaves the plain file untouched.
    QCOMPARE(lerArquivo(m_pasta->filePath("ocupado")), QByteArray("arquivo comum"));
}

QTEST_GUILESS_MAIN(TesteRegistroSistema)
#include "tst_registro_sistema.moc"
