#pragma once

#include <QHash>
#include <QString>

// The program's settings: the file "Zelmora.ini" in the installation folder,
// its keys with their defaults, the values derived from them, and the two
// operations that move them between memory and the file.
class Configuracao
{
public:
    // One row per key the program knows: section, name, default, and whether
    // the program writes it back.
    enum Chave {
        Company,
        Name,
        RootDirectory,
        IPServer,
        ServerName,
        AliasName,
        AliasType,
        PrivateDir,
        NetFileDir,
        MappedLetter,
        AppVersion,
        ServerUser,
        ServerPassword,
        BusyTimeout,
        SenhaInicial,
        Fornari,
        Update,
        MainColor,
        WindowColor,
        WindowState,
        InfoForm,
        ProcessingBar,
        UtilsBar,
        RaisedBars,
        FlatButtons,
        StatusBar,
        Aplicativo,
        Projeto,
        Categoria,
        TotalChaves
    };
    struct DefinicaoChave {
        Chave chave;
        const char *secao;
        const char *nome;
        const char *padrao;
        bool gravada;
    };
    static const DefinicaoChave &definicao(Chave chave);

    // The built-in home-page address of the two "HomePages" keys.
    static const QString EnderecoPadrao;
    static const QString NomeArquivo; // "Zelmora.ini"

    // Works on `arquivo`; empty means "Zelmora.ini" in the program's folder.
    explicit Configuracao(QString arquivo = {});

    const QString &arquivo() const { return m_arquivo; }
    static QString arquivoPadrao();
    bool existeArquivo() const;

    // Reads every key (missing file or key: the default), applies the folder
    // defaults and computes the derived colours. Returns false, with a warning
    // in aviso(), when the file was unreadable and the defaults were taken.
    bool CarregarConfiguracao();
    // Writes the keys the program owns; all other keys of the file stay.
    // Returns false with the reason in erro() when the file cannot be written;
    // the values in memory stay.
    bool GravarConfiguracao();

    QString valor(Chave chave) const { return m_valores.value(chave); }
    void definir(Chave chave, const QString &valor) { m_valores[chave] = valor; }

    // The program version that last ran with this file.
    QString VersaoGravada() const { return valor(AppVersion); }
    // The running program's version, written as "AppVersion".
    QString versaoPrograma() const { return m_versaoPrograma; }
    void definirVersaoPrograma(const QString &versao) { m_versaoPrograma = versao; }

    // Seconds a statement waits for a lock another station holds ("BusyTimeout",
    // 10 by default); an unreadable or negative value takes the default.
    int EsperaOcupado() const;

    // "MainColor" and "WindowColor": the standard colours unless "UnDefault"
    // (the colours themselves belong to the windows, widgets/CoresJanela).
    bool CorPrincipalPadrao() const { return m_valores.value(MainColor) != QLatin1String("UnDefault"); }
    bool CorJanelaPadrao() const { return m_valores.value(WindowColor) != QLatin1String("UnDefault"); }

    QString aviso() const { return m_aviso; }
    QString erro() const { return m_erro; }

private:
    QString m_arquivo;
    QHash<int, QString> m_valores;
    QString m_versaoPrograma;
    QString m_aviso, m_erro;
};
