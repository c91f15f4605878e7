#pragma once

class QSqlDatabase;
class QString;
struct sqlite3;

// SQLite folds only ASCII letters in upper(), lower(), LIKE and NOCASE. These
// replacements, registered on every SQLite connection of the program, fold
// every letter ("média" finds "MÉDIA"):
//   upper(x), lower(x)          Unicode case mapping
//   ZOR_SEMCAIXA                collation comparing case-folded texts
//   zor_semacento(x)            case-folded text without accents, for searches
//   zor_semelhante(x, p)        zor_semacento(x) like p, the search condition,
//                               without a folded copy of each row's text
//   zor_cortado(x, casas)       x cut to `casas` decimals as ValorCortado cuts it
// Returns false with the reason in `erro` when the connection is not SQLite
// or the registration failed.
bool registrarFuncoesSQLite(QSqlDatabase &db, QString *erro = nullptr);
// The same on a connection opened with SQLite's own interface.
bool registrarFuncoesSQLite(sqlite3 *handle, QString *erro = nullptr);

// Case-folded text without accents ("Média" -> "media"); the form searches compare.
QString semAcento(const QString &texto);
