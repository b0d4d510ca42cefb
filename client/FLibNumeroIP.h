#pragma once
// The client's configuration file (Lumetra.ini beside the program): the connection part read at
// start-up, the dialog "Nome e IP do Computador Servidor" that asks for the server's address, and
// the values the rest of the program reads through PegaIpServidor and its siblings.
#include <QDialog>

class QPushButton;
class TCvEditChar;
class TCvEditNum;

class TFNumeroIP : public QDialog {
    Q_OBJECT
public:
    explicit TFNumeroIP(QWidget* parent = nullptr);

    TCvEditChar* EcNumeroIP = nullptr;
    TCvEditNum* ENPorta = nullptr;
    TCvEditChar* EcNomeServidor = nullptr;
    TCvEditChar* ECCaminhoAtualizacao = nullptr;
    QPushButton* BtnConfirma = nullptr;
    QPushButton* BtnCancela = nullptr;
    QPushButton* BtnObterIP = nullptr;
    QPushButton* BtnObterHost = nullptr;
    QPushButton* BtnPastas = nullptr;

    // The update folder that belongs to a server name: its shared "Arquivos Comuns\Versao".
    static QString CaminhoAtualizacaoDe(const QString& NomeServidor);
    void ObtemIPServidor();
    void ObtemHostServidor();
    void EscolhePasta();
    // The check of the name against the address (name and update path edits).
    void ValidaNome(bool& Valido);
    // Every control's check in tab order; false keeps the dialog open.
    bool ValidaControles();
    void Confirma();
};

// Reads the file (and asks when needed); on True the four values below are replaced.
bool LeConfiguracaoServidor(bool lEdita);
bool LeIniServidor(QString& IpServidor, QString& NomeServidor, int& Porta, bool lEdita,
                   QString& CaminhoAtualizacao);
bool EditaConfiguracaoServidor(QString& IpServidor, QString& NomeServidor, int& Porta,
                               QString& CaminhoAtualizacao);

QString PegaIpServidor();
QString PegaNomeServidor();
int PegaPortaServidor();
QString PegaCaminhoAtualizacao();
// The path of the configuration file: the program's folder + Ambiente->ArquivoIni.
QString ArquivoConfiguracao();
// A value of the configuration file (ArquivoConfiguracao).
QString LeIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Padrao);
void GravaIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Valor);
// A company key as the file keeps it: anything that is not a whole number is no company.
int EmpresaDoTexto(const QString& Texto);
// A server port: a whole number from 1 to 65535.
bool PortaValida(qint64 Porta);
