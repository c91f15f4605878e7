// The pieces of the backup archive format, on in-memory devices: the block
// codec, the field writer and reader, the list text, packed dates, names and
// masks, messages, and the fixture archives kept in tests/data/backup.
#include "ArquivosReferencia.h"
#include "ConstrutorArquivoTeste.h"
#include "DispositivoFalho.h"

#include "tools/CaminhoRestauracao.h"
#include "tools/CodecBloco.h"
#include "tools/Curinga.h"
#include "tools/DataHoraDos.h"
#include "tools/GravadorArquivoBackup.h"
#include "tools/LeitorArquivoBackup.h"
#include "tools/ListaEntradaBackup.h"
#include "tools/MensagensBackup.h"
#include "tools/TextoWindows1252.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

// Registering these enum types lets the _data functions use them as columns and lets QFETCH read
// them back.
Q_DECLARE_METATYPE(CodecBloco::Biblioteca)
Q_DECLARE_METATYPE(CodecBloco::Resultado)
Q_DECLARE_METATYPE(CaminhoRestauracao::Modo)
Q_DECLARE_METATYPE(LeitorArquivoBackup::Erro)

namespace
{
using B = ConstrutorArquivoTeste;

// Inflates a whole zlib stream with the reference library into at most 65536 bytes. On any failure
// it returns a marker text instead, so the comparison fails with a readable value rather than a
// partial buffer.
QByteArray inflarComZlib(const QByteArray &z)
{
    QByteArray saida(65536, Qt::Uninitialized);
    uLongf n = uLongf(saida.size());
    if (uncompress(reinterpret_cast<Bytef *>(saida.data()), &n,
                   reinterpret_cast<const Bytef *>(z.constData()), uLong(z.size())) != Z_OK)
        return QByteArray("<inválido>");
    saida.resize(qsizetype(n));
    return saida;
}

// Reads the little-endian 32-bit field at byte offset pos of a written archive.
qint32 int32(const QByteArray &b, qsizetype pos)
{
    return qFromLittleEndian<qint32>(b.constData() + pos);
}
} // namespace

// Each test that has a _data twin runs once for every row the twin adds, and fetches that row's
// columns by name.
class TesteFormatoBackup : public QObject
{
    Q_OBJECT

private slots:
    void codecComprimeOuArmazena_data();
    void codecComprimeOuArmazena();
    void codecLeFluxosDaOutraBiblioteca();
    void codecRecusaFluxoInvalido_data();
    void codecRecusaFluxoInvalido();
    void gravadorEscreveCampos();
    void gravadorFalhaEContinuaFalhando();
    void leitorPercorreArquivoValido();
    void leitorRecusaEstruturaDanificada_data();
    void leitorRecusaEstruturaDanificada();
    void dataDos_data();
    void dataDos();
    void windows1252_data();
    void windows1252();
    void listaEntrada();
    void destinoRestauracao_data();
    void destinoRestauracao();
    void curinga_data();
    void curinga();
    void mensagens_data();
    void mensagens();
    void arquivosDeReferencia_data();
    void arquivosDeReferencia();
    void gravadorReproduzArquivosDeReferencia_data();
    void gravadorReproduzArquivosDeReferencia();
};

// Rows run for both libraries. The parts come from the builder's seeded generators, so the same
// seed gives the same bytes on every run. The curto length, 7232, is the last part of a 40000-byte
// file after two full parts of 16384.
void TesteFormatoBackup::codecComprimeOuArmazena_data()
{
    QTest::addColumn<CodecBloco::Biblioteca>("biblioteca");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QByteArray>("parte");
    QTest::addColumn<CodecBloco::Resultado>("esperado");
    QTest::addColumn<int>("segundoByte"); // FLEVEL bits of the zlib header
    const QByteArray texto = B::textoRepetitivo(16384, 3);
    const QByteArray curto = B::textoRepetitivo(7232, 3);
    const QByteArray ruido = B::bytesAleatorios(16384, 4);
    for (auto biblioteca : {CodecBloco::Biblioteca::Libdeflate, CodecBloco::Biblioteca::Zlib}) {
        const char *nome = biblioteca == CodecBloco::Biblioteca::Zlib ? "zlib" : "libdeflate";
        // Expected second header bytes are 0x01 for level 1, 0x9C for the default level -1 and
        // 0xDA for level 9, because the zlib header records the level class.
        QTest::addRow("%s nível 1 texto comprime", nome)
            << biblioteca << 1 << texto << CodecBloco::Resultado::Comprimido << 0x01;
        QTest::addRow("%s nível padrão texto comprime", nome)
            << biblioteca << -1 << texto << CodecBloco::Resultado::Comprimido << 0x9C;
        QTest::addRow("%s nível 9 texto comprime", nome)
            << biblioteca << 9 << texto << CodecBloco::Resultado::Comprimido << 0xDA;
        // Level 0 stores inside the stream: a full part plus the stream's
        // framing does not fit in 16384 bytes, a shorter one does.
        QTest::addRow("%s nível 0 parte cheia armazena", nome)
            << biblioteca << 0 << texto << CodecBloco::Resultado::Armazenar << 0;
        QTest::addRow("%s nível 0 parte curta comprime", nome)
            << biblioteca << 0 << curto << CodecBloco::Resultado::Comprimido << 0x01;
        // Random bytes at level 6 do not shrink enough to fit in a block, so the part must be
        // stored.
        QTest::addRow("%s ruído armazena", nome)
            << biblioteca << 6 << ruido << CodecBloco::Resultado::Armazenar << 0;
    }
}

void TesteFormatoBackup::codecComprimeOuArmazena()
{
    QFETCH(CodecBloco::Biblioteca, biblioteca);
    QFETCH(int, nivel);
    QFETCH(QByteArray, parte);
    QFETCH(CodecBloco::Resultado, esperado);
    QFETCH(int, segundoByte);
    CodecBloco codec(nivel, biblioteca);
    QByteArray z;
    // comprimir returns the decision; z is checked only when the stream was kept.
    QCOMPARE(codec.comprimir(parte.constData(), parte.size(), z), esperado);
    if (esperado != CodecBloco::Resultado::Comprimido)
        return;
    // A kept stream must fit in one block, be readable by plain zlib, and come back unchanged
    // through the codec's own expandir.
    QVERIFY(z.size() <= CodecBloco::TamanhoBloco);
    QCOMPARE(uchar(z.at(0)), uchar(0x78)); // deflate, window 15
    QCOMPARE(uchar(z.at(1)), uchar(segundoByte));
    QCOMPARE(inflarComZlib(z), parte);
    QByteArray volta;
    QVERIFY(codec.expandir(z.constData(), z.size(), volta));
    QCOMPARE(volta, parte);
}

void TesteFormatoBackup::codecLeFluxosDaOutraBiblioteca()
{
    const QByteArray parte = B::textoRepetitivo(16384, 5);
    // Both codecs are built at level 1, and each expands the other library's stream, so an archive
    // from either writer reads back the same.
    CodecBloco zlib(1, CodecBloco::Biblioteca::Zlib);
    CodecBloco libdeflate(1, CodecBloco::Biblioteca::Libdeflate);
    QByteArray z1, z2, volta;
    QCOMPARE(zlib.comprimir(parte.constData(), parte.size(), z1), CodecBloco::Resultado::Comprimido);
    QCOMPARE(libdeflate.comprimir(parte.constData(), parte.size(), z2), CodecBloco::Resultado::Comprimido);
    QVERIFY(libdeflate.expandir(z1.constData(), z1.size(), volta));
    QCOMPARE(volta, parte);
    QVERIFY(zlib.expandir(z2.constData(), z2.size(), volta));
    QCOMPARE(volta, parte);
}

void TesteFormatoBackup::codecRecusaFluxoInvalido_data()
{
    QTest::addColumn<QByteArray>("fluxo");
    // bom is a valid zlib stream of a short text. Each bad row is derived from it, so only the
    // damage differs between rows.
    const QByteArray bom = B::comprimir(QByteArray("Zelmora Zelmora Zelmora"), 1, B::Biblioteca::Zlib);
    QByteArray somaErrada = bom;
    // Flipping the lowest bit of the last byte alters only the trailing Adler-32 checksum; the
    // deflate data still decodes.
    somaErrada[somaErrada.size() - 1] = char(somaErrada.at(somaErrada.size() - 1) ^ 1);
    QTest::newRow("lixo") << QByteArray("isto não é zlib");
    // Dropping the last 5 bytes removes the 4-byte checksum and at least one byte of deflate data.
    QTest::newRow("fluxo cortado") << bom.left(bom.size() - 5);
    QTest::newRow("soma de verificação errada") << somaErrada;
    // 16385 bytes of one letter compress into a valid stream, but that stream expands one byte
    // past the 16384-byte block.
    QTest::newRow("expande além de um bloco") << B::comprimir(QByteArray(16385, 'a'), 9, B::Biblioteca::Zlib);
    // Skipping the 2-byte zlib header leaves raw deflate, which both codecs must refuse.
    QTest::newRow("deflate cru sem cabeçalho zlib") << bom.mid(2);
}

void TesteFormatoBackup::codecRecusaFluxoInvalido()
{
    QFETCH(QByteArray, fluxo);
    for (auto biblioteca : {CodecBloco::Biblioteca::Libdeflate, CodecBloco::Biblioteca::Zlib}) {
        // The level plays no part here: only expandir runs, and both libraries must fail on every
        // row.
        CodecBloco codec(0, biblioteca);
        QByteArray saida;
        QVERIFY(!codec.expandir(fluxo.constData(), fluxo.size(), saida));
    }
}

void TesteFormatoBackup::gravadorEscreveCampos()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The writer goes straight to a memory buffer, so the bytes checked below are exactly its
    // field layout.
    GravadorArquivoBackup g(&buffer);
    QVERIFY(g.gravarCabecalho("/a/b.txk", 5000000000LL, 2)); // total beyond 32 bits
    QVERIFY(g.gravarEntrada("/a/x", -7));
    QVERIFY(g.gravarAssinatura());
    QVERIFY(g.gravarBloco("zz", true));
    QVERIFY(g.gravarBloco("abc", false));
    QVERIFY(g.gravarZero());
    QVERIFY(g.gravarContinuacao(2));
    const QByteArray b = buffer.data();
    // Header: the length-prefixed name starts at 0, the total at 12 is clamped to 2147483647
    // because 5000000000 exceeds qint32, and the count is at 16. The entry follows at 20, with
    // length 4, the name, and the date -7 kept as a signed field.
    QCOMPARE(int32(b, 0), 8);
    QCOMPARE(b.mid(4, 8), QByteArray("/a/b.txk"));
    QCOMPARE(int32(b, 12), 2147483647);
    QCOMPARE(int32(b, 16), 2);
    QCOMPARE(int32(b, 20), 4);
    QCOMPARE(b.mid(24, 4), QByteArray("/a/x"));
    QCOMPARE(int32(b, 28), -7);
    // The signature is four raw bytes with no length prefix. A compressed block stores its length
    // as a positive number (2) and a stored block as a negative one (-3). The 0 terminator follows
    // at 49, then the continuation record at 53, which names disk 2 with three digits.
    QCOMPARE(b.mid(32, 4), QByteArray("TX1\0", 4));
    QCOMPARE(int32(b, 36), 2);
    QCOMPARE(b.mid(40, 2), QByteArray("zz"));
    QCOMPARE(int32(b, 42), -3);
    QCOMPARE(b.mid(46, 3), QByteArray("abc"));
    QCOMPARE(int32(b, 49), 0);
    QCOMPARE(int32(b, 53), 12);
    QCOMPARE(b.mid(57), QByteArray("NEXT:DISK002"));
    // posicao counts every byte written: 57 + 12 = 69.
    QCOMPARE(g.posicao(), b.size());
    // Signature 4, blocks 4 + 2 and 4 + 3.
    QCOMPARE(g.bytesDados(), 17);
    // These three checks show that a limit of 0 never fills the volume. With a limit of 16484 +
    // 69, the volume counts as full once posicao + 16484 reaches the limit: 68 is below it and 69
    // reaches it.
    QVERIFY(!GravadorArquivoBackup::volumeCheio(g.posicao(), 0));
    QVERIFY(!GravadorArquivoBackup::volumeCheio(68, 16484 + 69));
    QVERIFY(GravadorArquivoBackup::volumeCheio(69, 16484 + 69));
}

void TesteFormatoBackup::gravadorFalhaEContinuaFalhando()
{
    // With a 34-byte limit, the header (4 + 8 + 4 + 4 = 20 bytes) and the entry (4 + 4 + 4 = 12)
    // fit, for 32 in all.
    DispositivoFalho disco(34);
    GravadorArquivoBackup g(&disco);
    QVERIFY(g.gravarCabecalho("/a/b.txk", 10, 1));
    QVERIFY(g.gravarEntrada("/a/x", 0));
    QVERIFY(!g.gravarAssinatura()); // bytes 32 to 35 do not fit
    // After one failure the writer refuses later writes too. The device keeps only the 32 accepted
    // bytes, and no data bytes are counted because the signature never landed.
    QVERIFY(g.falhou());
    QVERIFY(!g.gravarZero());
    QCOMPARE(disco.dados().size(), 32);
    QCOMPARE(g.bytesDados(), 0);
}

void TesteFormatoBackup::leitorPercorreArquivoValido()
{
    // The old archive is built in memory from its fixture description, not read from disk.
    QByteArray bytes = ArquivosReferencia::construir(QStringLiteral("antigo-ec2.txk"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorArquivoBackup leitor(&buffer);
    LeitorArquivoBackup::Cabecalho cabecalho;
    QVERIFY(leitor.lerCabecalho(cabecalho));
    QCOMPARE(cabecalho.nomeArquivo, QByteArray("c:\\zelmora\\antigo.txk"));
    QCOMPARE(cabecalho.quantidade, 1);
    QStringList nomes;
    QList<qint32> blocos;
    QByteArray fase;
    // The level matters only for compressing; this codec only expands each block.
    CodecBloco codec(0);
    LeitorArquivoBackup::Entrada entrada;
    // Entries are read until one is not a file. A valid archive ends with the FimArquivo marker,
    // which is checked after the loop.
    while (leitor.lerEntrada(entrada) && entrada.tipo == LeitorArquivoBackup::Entrada::Tipo::Arquivo) {
        nomes << QString::fromLatin1(entrada.nome);
        qint32 data = 0;
        QVERIFY(leitor.lerData(data));
        QCOMPARE(data, ArquivosReferencia::dataPadrao());
        QVERIFY(leitor.lerAssinatura()); // "EC2"
        LeitorArquivoBackup::Bloco bloco;
        // A file's blocks end at the zero-length block. Every block here must expand, since
        // expandir is called without checking comprimido.
        while (leitor.lerBloco(bloco) && bloco.comprimento != 0) {
            QByteArray parte;
            QVERIFY(codec.expandir(bloco.dados.constData(), bloco.dados.size(), parte));
            blocos << qint32(parte.size());
            // Only the data file's parts are joined, to compare with the fixture content.
            if (entrada.nome == "c:\\dados\\fase.db")
                fase += parte;
        }
    }
    QCOMPARE(leitor.erro(), LeitorArquivoBackup::Erro::Nenhum);
    QCOMPARE(entrada.tipo, LeitorArquivoBackup::Entrada::Tipo::FimArquivo);
    // The list entry comes first and yields exactly one block, which is why mid(1) below skips a
    // single element.
    QCOMPARE(nomes, QStringList({"FILE:LIST", "c:\\dados\\fase.db"}));
    QVERIFY(LeitorArquivoBackup::ehEntradaLista("FILE:LIST"));
    // 40000 bytes: 16384 + 16384 + 7232.
    QCOMPARE(blocos.mid(1), QList<qint32>({16384, 16384, 7232}));
    QCOMPARE(fase, ArquivosReferencia::fase());
    // The reader must have consumed the whole buffer, leaving no trailing bytes.
    QCOMPARE(buffer.pos(), bytes.size());
}

void TesteFormatoBackup::leitorRecusaEstruturaDanificada_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LeitorArquivoBackup::Erro>("erro");
    // cab is a valid header that claims one file. Each row appends a damaged remainder to it, or
    // breaks the header itself.
    const QByteArray cab = B().cabecalho("c:\\a.txk", 0, 1).bytes();
    QTest::newRow("cabeçalho vazio") << QByteArray() << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("nome do arquivo negativo")
        << B().inteiro(-1).bytes() << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("nome do arquivo enorme")
        << B().inteiro(0x7FFFFFFF).bytes() << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("entrada com nome negativo")
        << cab + B().inteiro(-5).bytes() << LeitorArquivoBackup::Erro::Leitura;
    // The entry has three name bytes but no date field after them, so the read runs past the end.
    QTest::newRow("entrada sem data")
        << cab + B().inteiro(3).texto("c:x").bytes() << LeitorArquivoBackup::Erro::Leitura;
    // Continuation records are refused when they name volume 1 or when their digits are not a
    // number.
    QTest::newRow("continuação para o volume 1")
        << cab + B().inteiro(12).texto("NEXT:DISK001").bytes() << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("continuação sem número")
        << cab + B().inteiro(12).texto("NEXT:DISK0x2").bytes() << LeitorArquivoBackup::Erro::Leitura;
    // A signature mismatch is reported as Erro::Assinatura, kept apart from plain read failures.
    QTest::newRow("assinatura errada") << cab + B().entrada("c:x", 0).texto(QByteArray("TX2\0", 4)).bytes()
                                       << LeitorArquivoBackup::Erro::Assinatura;
    QTest::newRow("assinatura sem zero")
        << cab + B().entrada("c:x", 0).texto("TX1!").bytes() << LeitorArquivoBackup::Erro::Assinatura;
    // Block lengths beyond 16384 in either sign are refused. A length of -100 with only 3 bytes
    // present fails as a short read.
    QTest::newRow("bloco maior que 16384") << cab + B().entrada("c:x", 0).assinatura().inteiro(16385).bytes()
                                           << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("bloco armazenado maior que 16384")
        << cab + B().entrada("c:x", 0).assinatura().inteiro(-16385).bytes()
        << LeitorArquivoBackup::Erro::Leitura;
    QTest::newRow("bloco cortado")
        << cab + B().entrada("c:x", 0).assinatura().inteiro(-100).texto("abc").bytes()
        << LeitorArquivoBackup::Erro::Leitura;
    // The file's data ends without its zero block, so the reader reaches the end of input.
    QTest::newRow("fim sem zero") << cab + B().entrada("c:x", 0).assinatura().bytes()
                                  << LeitorArquivoBackup::Erro::Leitura;
}

void TesteFormatoBackup::leitorRecusaEstruturaDanificada()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LeitorArquivoBackup::Erro, erro);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorArquivoBackup leitor(&buffer);
    LeitorArquivoBackup::Cabecalho cabecalho;
    // Drives the reader through the header, entries, dates, signatures and blocks until the first
    // step fails, so each row stops wherever its damage is.
    if (leitor.lerCabecalho(cabecalho)) {
        LeitorArquivoBackup::Entrada entrada;
        qint32 data = 0;
        LeitorArquivoBackup::Bloco bloco;
        while (leitor.lerEntrada(entrada) && entrada.tipo == LeitorArquivoBackup::Entrada::Tipo::Arquivo &&
               leitor.lerData(data) && leitor.lerAssinatura()) {
            while (leitor.lerBloco(bloco, true) && bloco.comprimento != 0) {
            }
        }
    }
    QCOMPARE(leitor.erro(), erro);
    // Once failed, nothing more is read.
    LeitorArquivoBackup::Bloco bloco;
    QVERIFY(!leitor.lerBloco(bloco));
}

void TesteFormatoBackup::dataDos_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<qint32>("empacotado");
    QTest::addColumn<QDateTime>("volta");
    // d packs to ArquivosReferencia::dataPadrao(). Packed values follow the DOS layout, with the
    // date in the high 16 bits and the time in the low: 1980-01-01 00:00 is day 1, month 1, year
    // offset 0, giving 0x0021 over 0x0000. 2050-07-01 08:00 has year offset 70, which sets the top
    // bit, so the qint32 is negative.
    const QDateTime d(QDate(2004, 3, 15), QTime(10, 20, 30), Qt::LocalTime);
    QTest::newRow("15/03/2004 10:20:30") << d << ArquivosReferencia::dataPadrao() << d;
    // Seconds are stored halved, so 31 packs like 30 and unpacks as d.
    QTest::newRow("segundos ímpares perdem um segundo")
        << QDateTime(QDate(2004, 3, 15), QTime(10, 20, 31), Qt::LocalTime) << ArquivosReferencia::dataPadrao()
        << d;
    QTest::newRow("1980 é o início") << QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::LocalTime)
                                     << qint32(0x00210000)
                                     << QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::LocalTime);
    // Dates before 1980 pack to 0, and unpacking 0 gives an invalid QDateTime.
    QTest::newRow("antes de 1980 não cabe")
        << QDateTime(QDate(1979, 12, 31), QTime(23, 59), Qt::LocalTime) << qint32(0) << QDateTime();
    const QDateTime d2050(QDate(2050, 7, 1), QTime(8, 0), Qt::LocalTime);
    QTest::newRow("2050 liga o bit de sinal") << d2050 << qint32(0x8CE14000) << d2050;
}

void TesteFormatoBackup::dataDos()
{
    QFETCH(QDateTime, momento);
    QFETCH(qint32, empacotado);
    QFETCH(QDateTime, volta);
    // Both directions are checked: packing the moment, then unpacking the expected value.
    QCOMPARE(DataHoraDos::empacotar(momento), empacotado);
    QCOMPARE(DataHoraDos::desempacotar(empacotado), volta);
}

void TesteFormatoBackup::windows1252_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cabe");
    QTest::newRow("ASCII") << "c:\\dados\\fase.db" << QByteArray("c:\\dados\\fase.db") << true;
    // Accented Latin letters keep their single Latin-1 byte. The 0x80-0x9F row covers characters
    // that Windows-1252 places where Latin-1 has control codes.
    QTest::newRow("acentos latinos") << "/home/ana/Ação.db" << QByteArray("/home/ana/A\xE7\xE3o.db") << true;
    QTest::newRow("faixa 80-9F") << "€ “x” – Œ" << QByteArray("\x80 \x93x\x94 \x96 \x8C") << true;
    // A character with no Windows-1252 byte makes codificar return false, and the bytes column is
    // then unused.
    QTest::newRow("ideogramas não cabem") << "/home/ana/日本.db" << QByteArray() << false;
    QTest::newRow("caractere de substituição não cabe") << QString(QChar(0xFFFD)) << QByteArray() << false;
}

void TesteFormatoBackup::windows1252()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cabe);
    QByteArray codificado;
    QCOMPARE(TextoWindows1252::codificar(texto, codificado), cabe);
    if (!cabe)
        return;
    QCOMPARE(codificado, bytes);
    QCOMPARE(TextoWindows1252::decodificar(bytes), texto);
    // Every byte decodes; the undefined ones keep their own number.
    QCOMPARE(TextoWindows1252::decodificar(QByteArray("\x81\x9D")), QString(QChar(0x81)) + QChar(0x9D));
}

void TesteFormatoBackup::listaEntrada()
{
    // A list line is the name, a tab, the packed date as a signed decimal, '=', the size, and
    // CRLF; 812601999 is dataPadrao().
    const QByteArray linha =
        ListaEntradaBackup::linha("c:\\dados\\fase.db", ArquivosReferencia::dataPadrao(), 40000);
    QCOMPARE(linha, QByteArray("c:\\dados\\fase.db\t812601999=40000\r\n"));
    // The second line's -1931395072 is 0x8CE14000 read as a signed 32-bit value, the 2050 date
    // from dataDos.
    const QByteArray texto = linha + "/home/ana/A\xE7\xE3o.db\t-1931395072=7\r\n" + "\r\n" +
                             "sem-tabulacao\r\n" + "/x/sem-fim\t812601999=12";
    const QList<ListaEntradaBackup::Linha> linhas = ListaEntradaBackup::interpretar(texto);
    // Five pieces give four lines. The empty line is dropped, the line without a tab is kept as a
    // name with no valid date, and the last line parses without a CRLF.
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(ListaEntradaBackup::descrever(linhas[0]),
             QStringLiteral("c:\\dados\\fase.db, 15/03/2004, 40000 bytes"));
    QCOMPARE(ListaEntradaBackup::descrever(linhas[1]),
             QStringLiteral("/home/ana/Ação.db, 01/07/2050, 7 bytes"));
    QCOMPARE(linhas[2].nome, QStringLiteral("sem-tabulacao"));
    QVERIFY(!linhas[2].dataValida);
    QCOMPARE(ListaEntradaBackup::descrever(linhas[3]), QStringLiteral("/x/sem-fim, 15/03/2004, 12 bytes"));
}

void TesteFormatoBackup::destinoRestauracao_data()
{
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<CaminhoRestauracao::Modo>("modo");
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("destino");
    using M = CaminhoRestauracao::Modo;
    // Relativo drops a drive letter, or a server and share, and keeps the rest under pasta.
    // Absoluto keeps only the file name. Original keeps the stored path without its drive.
    QTest::newRow("Windows relativo") << "c:\\dados\\fase.db" << M::Relativo << "/r"
                                      << "/r/dados/fase.db";
    QTest::newRow("Windows absoluto") << "c:\\dados\\fase.db" << M::Absoluto << "/r/"
                                      << "/r/fase.db";
    QTest::newRow("Windows original sem unidade") << "c:\\dados\\fase.db" << M::Original << "/r"
                                                  << "/dados/fase.db";
    QTest::newRow("Windows com barras normais") << "C:/dados/fase.db" << M::Relativo << "/r"
                                                << "/r/dados/fase.db";
    // For a network path, servidor and dados are dropped as server and share, so only zor onward
    // goes under /r.
    QTest::newRow("rede relativo") << "\\\\servidor\\dados\\zor\\fase.db" << M::Relativo << "/r"
                                   << "/r/zor/fase.db";
    QTest::newRow("Linux relativo") << "/home/ana/dados/Fase.DB" << M::Relativo << "/r"
                                    << "/r/home/ana/dados/Fase.DB";
    QTest::newRow("Linux absoluto") << "/home/ana/dados/Fase.DB" << M::Absoluto << "/r"
                                    << "/r/Fase.DB";
    QTest::newRow("Linux original") << "/home/ana/dados/fase.db" << M::Original << "/r"
                                    << "/home/ana/dados/fase.db";
    // With an empty pasta, Relativo gives the stored path unchanged.
    QTest::newRow("sem pasta vale o original") << "/home/ana/fase.db" << M::Relativo << ""
                                               << "/home/ana/fase.db";
    // In a name that starts with /, a backslash stays a literal character, not a separator.
    QTest::newRow("barra invertida em nome Linux") << "/home/a\\b.txt" << M::Relativo << "/r"
                                                   << "/r/home/a\\b.txt";
    QTest::newRow("partes . e // somem") << "/home//ana/./fase.db" << M::Relativo << "/r"
                                         << "/r/home/ana/fase.db";
    // An empty destino means the name is refused: any .. part, a line break, no file name, or only
    // the root.
    QTest::newRow(".. no Linux é recusado") << "/home/ana/../../etc/passwd" << M::Relativo << "/r"
                                            << "";
    QTest::newRow(".. no Windows é recusado") << "c:\\dados\\..\\..\\x.txt" << M::Absoluto << "/r"
                                              << "";
    QTest::newRow(".. no original é recusado") << "/home/../etc/passwd" << M::Original << ""
                                               << "";
    QTest::newRow(".. sozinho é recusado") << ".." << M::Absoluto << "/r"
                                           << "";
    QTest::newRow("quebra de linha é recusada") << "/home/a\nb" << M::Relativo << "/r"
                                                << "";
    QTest::newRow("sem nome de arquivo") << "c:\\dados\\" << M::Absoluto << "/r"
                                         << "";
    QTest::newRow("só a raiz") << "/" << M::Relativo << "/r"
                               << "";
}

void TesteFormatoBackup::destinoRestauracao()
{
    QFETCH(QString, armazenado);
    QFETCH(CaminhoRestauracao::Modo, modo);
    QFETCH(QString, pasta);
    QFETCH(QString, destino);
    QCOMPARE(CaminhoRestauracao::destino(armazenado, modo, pasta), destino);
}

void TesteFormatoBackup::curinga_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("corresponde");
    // Matching is case-sensitive, *.* also matches names without a dot, ? needs exactly one
    // character, and brackets and dots are literal.
    QTest::newRow("*.* pega nome sem extensão") << "*.*"
                                                << "LEIAME" << true;
    QTest::newRow("*.db pega .db") << "*.db"
                                   << "fase.db" << true;
    QTest::newRow("maiúsculas contam") << "*.db"
                                       << "FASE.DB" << false;
    QTest::newRow("? é um caractere") << "fase?.db"
                                      << "fase1.db" << true;
    QTest::newRow("? não é vazio") << "fase?.db"
                                   << "fase.db" << false;
    QTest::newRow("colchetes são literais") << "a[1].txt"
                                            << "a[1].txt" << true;
    QTest::newRow("ponto é literal") << "a.b"
                                     << "axb" << false;
    QTest::newRow("nome exato") << "Fase.DB"
                                << "Fase.DB" << true;
}

void TesteFormatoBackup::curinga()
{
    QFETCH(QString, mascara);
    QFETCH(QString, nome);
    QFETCH(bool, corresponde);
    QCOMPARE(Curinga(mascara).corresponde(nome), corresponde);
}

void TesteFormatoBackup::mensagens_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QString>("portugues");
    QTest::addColumn<QString>("ingles");
    // When the second argument of texto is true it selects English; the argument is placed inside
    // each text that takes one.
    QTest::newRow("100") << 100 << "/b/x.txk"
                         << "Erro ao criar o arquivo /b/x.txk"
                         << "Cannot create archive /b/x.txk";
    QTest::newRow("101") << 101 << "/b/x.txk"
                         << "Erro ao ler o arquivo /b/x.txk"
                         << "Cannot read archive /b/x.txk";
    QTest::newRow("102") << 102 << "FileEntry"
                         << "Erro ao criar o arquivo FileEntry"
                         << "Cannot create file FileEntry";
    QTest::newRow("103") << 103 << "FileEntry"
                         << "Erro ao ler o arquivo FileEntry"
                         << "Cannot read file FileEntry";
    QTest::newRow("104") << 104 << "/d/f.db"
                         << "Erro ao ler o arquivo /d/f.db"
                         << "Cannot read file /d/f.db";
    QTest::newRow("105") << 105 << ""
                         << "Erro na compressão"
                         << "Compression error";
    QTest::newRow("106") << 106 << "TX1"
                         << "Assinatura TX1 não encontrada."
                         << "Signature TX1 not found.";
    QTest::newRow("107") << 107 << "2"
                         << "Coloque o disquete n. 2 e tecle <Enter>"
                         << "Please insert disk # 2 and click <OK>";
    // An unknown code yields an empty text in both languages.
    QTest::newRow("código desconhecido") << 99 << "x"
                                         << ""
                                         << "";
}

void TesteFormatoBackup::mensagens()
{
    QFETCH(int, codigo);
    QFETCH(QString, argumento);
    QFETCH(QString, portugues);
    QFETCH(QString, ingles);
    QCOMPARE(MensagensBackup::texto(codigo, false, argumento), portugues);
    QCOMPARE(MensagensBackup::texto(codigo, true, argumento), ingles);
}

void TesteFormatoBackup::arquivosDeReferencia_data()
{
    QTest::addColumn<QString>("nome");
    // Adds one row for each fixture name listed by ArquivosReferencia.
    for (const QString &nome : ArquivosReferencia::nomes())
        QTest::newRow(qPrintable(nome)) << nome;
}

void TesteFormatoBackup::arquivosDeReferencia()
{
    // The fixture files are exactly what their description in
    // ArquivosReferencia builds; ZOR_GRAVAR_REFERENCIAS=1 rewrites them.
    QFETCH(QString, nome);
    const QByteArray esperado = ArquivosReferencia::construir(nome);
    QVERIFY(!esperado.isEmpty());
    QFile arquivo(ArquivosReferencia::caminho(nome));
    // With the variable set to 1 the fixture is rewritten first, so the comparison below then only
    // confirms the write.
    if (qEnvironmentVariableIntValue("ZOR_GRAVAR_REFERENCIAS") == 1) {
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(esperado);
        arquivo.close();
    }
    // The file name becomes the failure message, pointing at a missing or unreadable fixture.
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(arquivo.fileName()));
    QCOMPARE(arquivo.readAll(), esperado);
}

void TesteFormatoBackup::gravadorReproduzArquivosDeReferencia_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<CodecBloco::Biblioteca>("biblioteca");
    QTest::addColumn<int>("nivel");
    // Each fixture is checked against the library and level that wrote it; any other choice would
    // change the compressed bytes.
    QTest::newRow("como no Windows: zlib nível 1") << "windows-zlib.txk" << CodecBloco::Biblioteca::Zlib << 1;
    QTest::newRow("como neste sistema: libdeflate nível padrão")
        << "linux-libdeflate.txk" << CodecBloco::Biblioteca::Libdeflate << -1;
}

void TesteFormatoBackup::gravadorReproduzArquivosDeReferencia()
{
    // The engine's writer and codec, fed with the same names, dates and
    // contents, write the reference archive byte for byte.
    QFETCH(QString, nome);
    QFETCH(CodecBloco::Biblioteca, biblioteca);
    QFETCH(int, nivel);
    QFile arquivo(ArquivosReferencia::caminho(nome));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray referencia = arquivo.readAll();

    // The reference is walked with the reader and written again with the writer, field by field in
    // the same order.
    QBuffer leitura;
    leitura.setData(referencia);
    leitura.open(QIODevice::ReadOnly);
    LeitorArquivoBackup leitor(&leitura);
    LeitorArquivoBackup::Cabecalho cabecalho;
    QVERIFY(leitor.lerCabecalho(cabecalho));

    QBuffer escrita;
    escrita.open(QIODevice::WriteOnly);
    GravadorArquivoBackup g(&escrita);
    // Header fields, the total among them, are copied exactly as read.
    g.gravarCabecalho(cabecalho.nomeArquivo, cabecalho.totalBytes, cabecalho.quantidade);
    CodecBloco compressor(nivel, biblioteca);
    CodecBloco expansor(0);
    LeitorArquivoBackup::Entrada entrada;
    while (leitor.lerEntrada(entrada) && entrada.tipo == LeitorArquivoBackup::Entrada::Tipo::Arquivo) {
        qint32 data = 0;
        QVERIFY(leitor.lerData(data) && leitor.lerAssinatura());
        g.gravarEntrada(entrada.nome, data);
        g.gravarAssinatura();
        LeitorArquivoBackup::Bloco bloco;
        while (leitor.lerBloco(bloco) && bloco.comprimento != 0) {
            // Stored blocks are taken as they are, and compressed ones are expanded first, so
            // every part is recompressed from its plain bytes.
            QByteArray parte = bloco.dados;
            if (bloco.comprimido())
                QVERIFY(expansor.expandir(bloco.dados.constData(), bloco.dados.size(), parte));
            QByteArray z;
            const auto r = compressor.comprimir(parte.constData(), parte.size(), z);
            // Makes the same choice as the engine: keep the stream when comprimir says Comprimido,
            // otherwise store the plain part. That choice also sets the sign of the block length.
            g.gravarBloco(r == CodecBloco::Resultado::Comprimido ? z : parte,
                          r == CodecBloco::Resultado::Comprimido);
        }
        // Zero ends each file's blocks. The gravarZero after the loop writes the zero that ended
        // the entry list.
        g.gravarZero();
    }
    QCOMPARE(leitor.erro(), LeitorArquivoBackup::Erro::Nenhum);
    g.gravarZero();
    // The writes' return values are not checked one by one; falhou catches any failure, and then
    // the whole output must equal the file byte for byte.
    QVERIFY(!g.falhou());
    QCOMPARE(escrita.data(), referencia);
}

QTEST_GUILESS_MAIN(TesteFormatoBackup)
#include "tst_formato_backup.moc"
