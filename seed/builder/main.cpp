#include "seedbuilder.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: thalassix-seed SOURCE_FOLDER TARGET_FILE\n";
        return 2;
    }
    try {
        seed::buildSeedDatabase(args.at(1), args.at(2));
    } catch (const std::exception &e) {
        QTextStream(stderr) << "thalassix-seed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
