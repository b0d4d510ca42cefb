// CorvaneStart <program>: updates the program of its own folder from the shared folder or the
// FTP server named in the program's configuration file, then starts it. No main window: only
// the wait box and the message boxes.
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "tools/launcher/UCarrega.h"

#include <QApplication>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"CorvaneStart"_s);
    TAcoesLancador acoes;
    acoes.Dialogos.Pergunta = [](const TPerguntaCopia& p) {
        TBotoesMsg botoes = Bit(TBotaoMsg::Sim) | Bit(TBotaoMsg::Nao);
        if (p.Ignora) botoes |= Bit(TBotaoMsg::Ignora);
        return ExibeMensagem(p.Titulo, p.Texto, botoes, p.PadraoSim ? 0 : 1, uint8_t(p.Tipo));
    };
    acoes.Dialogos.Erro = [](const QString& t) { Mensagem(t, 1); };
    acoes.Mensagem = [](const QString& t, int tipo) { Mensagem(t, tipo); };
    acoes.Aguarde = [](const QString& texto, const std::function<bool()>& trabalho) {
        return ExecutaAguardeProcessando(nullptr, texto, nullptr, nullptr,
                                         [&](TLibAguardeProcessando*) { return trabalho(); });
    };
    acoes.Inicia = [](const QString& programa) { return QProcess::startDetached(programa, {}); };
    acoes.Espera = [](int ms) { QThread::msleep(ulong(ms)); };
    const QStringList args = QApplication::arguments();
    return AtualizaEExecuta(args.value(1), QApplication::applicationDirPath(), acoes) ? 0 : 1;
}
