/*
 * Writes and reads the text of an archive's entry list, and turns one parsed line into the text
 * shown for the archive's contents. linha builds one CR LF line from raw name bytes. interpretar
 * splits a whole text back into Linha records, and flags the date and size as valid only when they
 * parse. descrever formats such a record through the packed-date decoder.
 */
#include "tools/ListaEntradaBackup.h"

#include "tools/DataHoraDos.h"
#include "tools/TextoWindows1252.h"

QByteArray ListaEntradaBackup::linha(const QByteArray &nome, qint32 data, qint64 tamanho)
{
    // The name bytes go in unchanged, so encoding them is up to the caller; for example, name
    // "A.TXT" with date 1234 and size 56 gives "A.TXT\t1234=56\r\n".
    return nome + '\t' + QByteArray::number(data) + '=' + QByteArray::number(tamanho) + "\r\n";
}

QList<ListaEntradaBackup::Linha> ListaEntradaBackup::interpretar(const QByteArray &texto)
{
    QList<Linha> linhas;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        // A last line without CR LF runs to the end of the text, and stepping two past it then
        // ends the loop.
        qsizetype fim = texto.indexOf("\r\n", inicio);
        if (fim < 0)
            fim = texto.size();
        const QByteArray bruta = texto.mid(inicio, fim - inicio);
        inicio = fim + 2;
        if (bruta.isEmpty())
            continue;
        Linha l;
        const qsizetype tab = bruta.indexOf('\t');
        l.nome = TextoWindows1252::decodificar(tab < 0 ? bruta : bruta.left(tab));
        if (tab >= 0) {
            const QByteArray resto = bruta.mid(tab + 1);
            const qsizetype igual = resto.indexOf('=');
            const QByteArray data = igual < 0 ? resto : resto.left(igual);
            // Dates of 2044 on set the sign bit: read both signed and unsigned forms.
            const qint64 d = data.toLongLong(&l.dataValida);
            // Example: "4294967295" is in range and becomes qint32 -1 through quint32, "-5" stays
            // -5, and "4294967296" fails, so the date is left at 0.
            l.dataValida = l.dataValida && d >= -2147483648LL && d <= 4294967295LL;
            l.data = l.dataValida ? qint32(quint32(d)) : 0;
            // Without '=', the size keeps its defaults: tamanho 0 and tamanhoValido false.
            if (igual >= 0)
                l.tamanho = resto.mid(igual + 1).toLongLong(&l.tamanhoValido);
        }
        linhas.append(l);
    }
    return linhas;
}

QString ListaEntradaBackup::descrever(const Linha &linha)
{
    // A date that is not valid, or that does not decode to a valid moment, leaves the date field
    // empty, as in "A.TXT, , 56 bytes".
    const QDateTime momento = linha.dataValida ? DataHoraDos::desempacotar(linha.data) : QDateTime();
    const QString data =
        momento.isValid() ? momento.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    return linha.nome + QLatin1String(", ") + data + QLatin1String(", ") +
           (linha.tamanhoValido ? QString::number(linha.tamanho) : QString()) + QLatin1String(" bytes");
}
