/*
 * Builds each fixture archive byte by byte with ConstrutorArquivoTeste, by name. Whole archives go
 * through completo(), which writes the list entry and then each file's entry; broken ones start
 * from inicioWindows() or a bare header and then break at a chosen point. An archive is a header
 * (name, byte total, file count), entries of name, packed date, three-letter signature and
 * length-prefixed blocks, each entry ending in a zero length, and a final zero that ends the
 * archive.
 */
#include "ArquivosReferencia.h"

#include "ConstrutorArquivoTeste.h"

using B = ConstrutorArquivoTeste;

namespace
{
// One line of the list entry: name, tab, the packed date in decimal, "=", content size, CRLF; the
// leia-me line reads c:\dados\leia-me.txt, tab, 812601999=19, CRLF.
QByteArray linha(const QByteArray &nome, const QByteArray &conteudo)
{
    return nome + '\t' + QByteArray::number(ArquivosReferencia::dataPadrao()) + '=' +
           QByteArray::number(conteudo.size()) + "\r\n";
}

struct Arquivo {
    QByteArray nome;
    QByteArray conteudo;
};

// The third name carries byte 0xF3 followed by 'r', which is not valid UTF-8, so readers must
// handle names as raw bytes.
QList<Arquivo> arquivosWindows()
{
    return {{"c:\\dados\\fase.db", ArquivosReferencia::fase()},
            {"c:\\dados\\leia-me.txt", ArquivosReferencia::leiaMe()},
            {"c:\\dados\\sub\\aleat\xF3rio.bin", ArquivosReferencia::aleatorio()}};
}

// A whole archive of `arquivos` with its list entry.
B completo(const QByteArray &nomeArquivo, const QList<Arquivo> &arquivos, int nivel, B::Biblioteca biblioteca,
           const QByteArray &nomeLista = "FILE:ENTRY", const QByteArray &assinatura = "TX1")
{
    // The list is built first because the header needs the byte total and file count before any
    // entry is written.
    QByteArray lista;
    qint32 total = 0;
    for (const Arquivo &a : arquivos) {
        lista += linha(a.nome, a.conteudo);
        total += qint32(a.conteudo.size());
    }
    B b;
    // The total counts every file's content plus the list itself, while the count leaves out the
    // list entry: three for the Windows archive.
    b.cabecalho(nomeArquivo, total + qint32(lista.size()), qint32(arquivos.size()));
    b.entrada(nomeLista, ArquivosReferencia::dataPadrao())
        .assinatura(assinatura)
        .dados(lista, nivel, biblioteca);
    for (const Arquivo &a : arquivos)
        b.entrada(a.nome, ArquivosReferencia::dataPadrao())
            .assinatura(assinatura)
            .dados(a.conteudo, nivel, biblioteca);
    // Returned without the closing zero, so each caller decides whether the archive ends.
    return b;
}

// Header, list entry and the whole first file of the Windows archive: what a
// broken archive has before the point where it breaks.
B inicioWindows()
{
    // The header announces all three files and the full total, so a reader expects more than what
    // follows.
    const QList<Arquivo> arquivos = arquivosWindows();
    QByteArray lista;
    qint32 total = 0;
    for (const Arquivo &a : arquivos) {
        lista += linha(a.nome, a.conteudo);
        total += qint32(a.conteudo.size());
    }
    B b;
    b.cabecalho("c:\\zelmora\\backup.txk", total + qint32(lista.size()), qint32(arquivos.size()));
    b.entrada("FILE:ENTRY", ArquivosReferencia::dataPadrao()).assinatura().dados(lista, 1);
    b.entrada(arquivos[0].nome, ArquivosReferencia::dataPadrao()).assinatura().dados(arquivos[0].conteudo, 1);
    return b;
}
} // namespace

qint32 ArquivosReferencia::dataPadrao()
{
    // Date packs year minus 1980 from bit 9, month from bit 5 and day in the low bits: 24<<9 |
    // 3<<5 | 15 = 12399; time packs hour from bit 11, minute from bit 5 and seconds halved: 21135;
    // date goes in the high half.
    const quint32 data = (2004u - 1980u) << 9 | 3u << 5 | 15u;
    const quint32 hora = 10u << 11 | 20u << 5 | 30u / 2;
    return qint32(data << 16 | hora);
}

QByteArray ArquivosReferencia::fase()
{
    // 40000 bytes split by dados() into 16384, 16384 and 7232.
    return B::textoRepetitivo(40000, 1);
}
QByteArray ArquivosReferencia::leiaMe()
{
    return QByteArray("Zelmora\r\nLeia-me.\r\n");
}
QByteArray ArquivosReferencia::aleatorio()
{
    return B::bytesAleatorios(20000, 2);
}

QStringList ArquivosReferencia::nomes()
{
    return {QStringLiteral("windows-zlib.txk"),        QStringLiteral("linux-libdeflate.txk"),
            QStringLiteral("antigo-ec2.txk"),          QStringLiteral("truncado-cabecalho.txk"),
            QStringLiteral("truncado-no-bloco.txk"),   QStringLiteral("zlib-corrompido.txk"),
            QStringLiteral("assinatura-errada.txk"),   QStringLiteral("nome-com-pai.txk"),
            QStringLiteral("comprimento-enorme.txk"),  QStringLiteral("bloco-grande-demais.txk"),
            QStringLiteral("expande-demais.txk"),      QStringLiteral("sem-fim.txk"),
            QStringLiteral("lista-expande-demais.txk")};
}

QString ArquivosReferencia::caminho(const QString &nome)
{
    // ZOR_TEST_DATA is a string literal macro set by the build; the files live under its backup
    // folder.
    return QStringLiteral(ZOR_TEST_DATA "/backup/") + nome;
}

QByteArray ArquivosReferencia::construir(const QString &nome)
{
    // The trailing zero after completo() closes the archive.
    if (nome == QLatin1String("windows-zlib.txk"))
        return completo("c:\\zelmora\\backup.txk", arquivosWindows(), 1, B::Biblioteca::Zlib)
            .inteiro(0)
            .bytes();
    if (nome == QLatin1String("linux-libdeflate.txk")) {
        const QList<Arquivo> arquivos = {{"/home/ana/dados/fase.db", fase()},
                                         {"/home/ana/dados/Leia-me.TXT", leiaMe()},
                                         {"/home/ana/dados/sub/aleat\xF3rio.bin", aleatorio()}};
        return completo("/home/ana/backup/Zelmora.txk", arquivos, 6, B::Biblioteca::Libdeflate)
            .inteiro(0)
            .bytes();
    }
    // The old form: list entry named FILE:LIST and signature EC2, at level 9.
    if (nome == QLatin1String("antigo-ec2.txk")) {
        const QList<Arquivo> arquivos = {{"c:\\dados\\fase.db", fase()}};
        return completo("c:\\zelmora\\antigo.txk", arquivos, 9, B::Biblioteca::Zlib, "FILE:LIST", "EC2")
            .inteiro(0)
            .bytes();
    }
    // Nine bytes: the 4-byte name length and only 5 of the 21 name bytes.
    if (nome == QLatin1String("truncado-cabecalho.txk"))
        return B().cabecalho("c:\\zelmora\\backup.txk", 0, 0).bytes().left(9);
    if (nome == QLatin1String("truncado-no-bloco.txk")) {
        // The block announces the full compressed length but carries only its first half.
        const QByteArray z = B::comprimir(leiaMe(), 1, B::Biblioteca::Zlib);
        return inicioWindows()
            .entrada("c:\\dados\\leia-me.txt", dataPadrao())
            .assinatura()
            .inteiro(qint32(z.size()))
            .texto(z.left(z.size() / 2))
            .bytes();
    }
    if (nome == QLatin1String("zlib-corrompido.txk")) {
        QByteArray z = B::comprimir(leiaMe(), 1, B::Biblioteca::Zlib);
        z[z.size() - 1] = char(z[z.size() - 1] ^ 0x55); // checksum no longer matches
        return inicioWindows()
            .entrada("c:\\dados\\leia-me.txt", dataPadrao())
            .assinatura()
            .bloco(z)
            .inteiro(0)
            .inteiro(0)
            .bytes();
    }
    // The second file's signature is TX2 after a whole first file, so the reader meets it only
    // after extracting something.
    if (nome == QLatin1String("assinatura-errada.txk"))
        return inicioWindows()
            .entrada("c:\\dados\\leia-me.txt", dataPadrao())
            .assinatura("TX2")
            .dados(leiaMe(), 1)
            .inteiro(0)
            .bytes();
    if (nome == QLatin1String("nome-com-pai.txk")) {
        // Names that climb out of the chosen folder, before and after a good file.
        B b;
        // Header total 0 with a count of 3.
        b.cabecalho("c:\\zelmora\\backup.txk", 0, 3);
        b.entrada("c:\\dados\\..\\..\\zelmora-invasao.txt", dataPadrao()).assinatura().dados(leiaMe(), 1);
        b.entrada("c:\\dados\\fase.db", dataPadrao()).assinatura().dados(fase(), 1);
        b.entrada("/home/ana/../../zelmora-invasao.txt", dataPadrao()).assinatura().dados(leiaMe(), 1);
        return b.inteiro(0).bytes();
    }
    if (nome == QLatin1String("comprimento-enorme.txk"))
        return B().cabecalho("c:\\zelmora\\backup.txk", 0, 1).inteiro(0x7FFFFFFF).texto("c:\\x").bytes();
    if (nome == QLatin1String("bloco-grande-demais.txk"))
        return B()
            .cabecalho("c:\\zelmora\\backup.txk", 0, 1)
            .entrada("c:\\dados\\fase.db", dataPadrao())
            .assinatura()
            .inteiro(1000000)
            .texto(QByteArray(64, 'x'))
            .bytes();
    if (nome == QLatin1String("expande-demais.txk")) {
        // One zlib stream of 20000 zeros: more than a block may hold.
        QByteArray zeros(20000, '\0');
        // The stream is written with bloco(), bypassing the 16384-byte split that dados() would
        // apply.
        return B()
            .cabecalho("c:\\zelmora\\backup.txk", 20000, 1)
            .entrada("c:\\dados\\zeros.bin", dataPadrao())
            .assinatura()
            .bloco(B::comprimir(zeros, 9, B::Biblioteca::Zlib))
            .inteiro(0)
            .inteiro(0)
            .bytes();
    }
    if (nome == QLatin1String("lista-expande-demais.txk")) {
        // A list entry of 100 blocks of 48 bytes, each a stream of 16384 bytes
        // of one-letter lines: 5 KB that inflate to 546,000 lines, while the
        // header counts one file. The file after it is whole.
        const QByteArray linhas = QByteArray("a\r\n").repeated(5462).left(16384);
        const QByteArray z = B::comprimir(linhas, 9, B::Biblioteca::Zlib);
        B b;
        // The header total counts only the leia-me bytes, nothing for the list.
        b.cabecalho("c:\\zelmora\\backup.txk", qint32(leiaMe().size()), 1);
        b.entrada("FILE:ENTRY", dataPadrao()).assinatura();
        for (int i = 0; i < 100; ++i)
            b.bloco(z);
        b.inteiro(0);
        b.entrada("c:\\dados\\leia-me.txt", dataPadrao()).assinatura().dados(leiaMe(), 1);
        return b.inteiro(0).bytes();
    }
    if (nome == QLatin1String("sem-fim.txk"))
        return completo("c:\\zelmora\\backup.txk", arquivosWindows(), 1, B::Biblioteca::Zlib).bytes();
    return {};
}
