#pragma once

#include "widgets/TfFormPadrao.h"

class QStandardItemModel;
class QTableView;

// "Usuários em Atividade": the stations connected to the database, as the
// security operations read them, read-only, with "Refresh" and a navigator.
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

    QStandardItemModel *m_modelo;
    bool m_lida = false; // read once on the first show
    QTableView *DBGrid;
};
