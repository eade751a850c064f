#pragma once
// Makes the windows of the maintenance tools creatable by class name, for the main
// window's tiles of 其他功能: TfrmBackUp, TfrmQtXls, TfrmQtChk, TfrmQtClrDB.
void RegisterToolWindows();
