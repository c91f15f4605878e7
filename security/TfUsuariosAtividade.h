#pragma once

#include "widgets/TfFormPadrao.h"

class QSqlQueryModel;
class QTableView;

// "Usuários em Atividade": the stations connected to the database (the
// Logon table), read-only, with "Refresh" and a navigator.
class TfUsuariosAtividade : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfUsuariosAtividade(TfDMZor &dm, QWidget *parent = nullptr);

    void btnRefreshClick();
    QTableView *grade() const { return DBGrid; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void irPara(int linha);

    QSqlQueryModel *m_modelo;
    QTableView *DBGrid;
};
