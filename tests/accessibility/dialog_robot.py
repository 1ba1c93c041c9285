"""Drives the settings dialog through the desktop accessibility interface (AT-SPI), the way a
screen reader or a test robot does: controls are found by their visible labels and changed by
their standard actions."""
import pyatspi

from desktop_session import wait_for

APP_NAME = "brightmine"


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


PROCESS_START_SECONDS = 60


def wait_for_registry():
    """Waits until the accessibility registry answers, so that the first program started
    afterwards registers with it rather than racing its start."""
    def answers():
        try:
            return pyatspi.Registry.getDesktop(0).childCount >= 0
        except Exception:  # the registry is still starting: any failure means "not yet"
            return False
    wait_for(answers, "the accessibility registry")


def windows_of(pid):
    """The top-level windows the process `pid` shows to the accessibility registry."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            yield from (window for window in app if window is not None)


def find_dialog(title, pid):
    """The dialog window of the process `pid` with this title."""
    def search():
        return next((window for window in windows_of(pid)
                     if window.getRoleName() == "dialog" and window.name == title), None)
    # The dialog comes with a process start (the interpreter, then GTK and its accessibility
    # bridge), which a loaded machine running other tests beside this one can stretch.
    return wait_for(search, "the dialog " + repr(title), timeout=PROCESS_START_SECONDS)


def find_alert(pid):
    """The message box the process `pid` shows (named by its kind, "Question" or "Error")."""
    def search():
        return next((window for window in windows_of(pid) if window.getRoleName() == "alert"
                     and window.getState().contains(pyatspi.STATE_SHOWING)), None)
    return wait_for(search, "a message box")


class Dialog:
    def __init__(self, window):
        self.window = window

    def find(self, role, name):
        """The control of this role whose accessible name is the text shown on or beside it."""
        def search():
            for node in walk(self.window):
                if node.getRoleName() == role and node.name == name and self.showing(node):
                    return node
            return None
        return wait_for(search, "%s %r" % (role, name))

    @staticmethod
    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)

    def page_tabs(self):
        tab_list = wait_for(lambda: next((n for n in walk(self.window) if n.getRoleName() == "page tab list"), None),
                            "the page tabs")
        return tab_list, [tab_list.getChildAtIndex(i) for i in range(tab_list.childCount)]

    def open_page(self, caption):
        tab_list, tabs = self.page_tabs()
        names = [tab.name for tab in tabs]
        tab_list.querySelection().selectChild(names.index(caption))
        wait_for(lambda: tabs[names.index(caption)].getState().contains(pyatspi.STATE_SELECTED), "page " + caption)

    @staticmethod
    def act(node, action):
        actions = node.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        actions.doAction(names.index(action))

    def click(self, role, name):
        self.act(self.find(role, name), "click")

    def checked(self, name):
        return self.find("check box", name).getState().contains(pyatspi.STATE_CHECKED)

    def enabled(self, role, name):
        return self.find(role, name).getState().contains(pyatspi.STATE_SENSITIVE)

    def set_checked(self, name, checked):
        if self.checked(name) != checked:
            self.click("check box", name)
        wait_for(lambda: self.checked(name) == checked, "check box %r to become %s" % (name, checked))

    def slider(self, label):
        return self.find("slider", label).queryValue()

    def set_slider(self, label, value):
        slider = self.slider(label)
        slider.currentValue = value
        wait_for(lambda: self.slider(label).currentValue == value, "slider %r at %d" % (label, value))

    def select(self, label, entry):
        """Selects an entry of the drop-down list labelled `label` by the entry's text."""
        combo = self.labelled("combo box", label)
        menu = combo.getChildAtIndex(0)
        entries = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
        combo.querySelection().selectChild(entries.index(entry))
        wait_for(lambda: self.labelled("combo box", label).name == entry, "%r to show %r" % (label, entry))

    def labelled(self, role, label):
        """The control of this role that the label with this text stands for (its LABEL_FOR target)."""
        def search():
            for node in walk(self.window):
                if node.getRoleName() != "label" or node.name != label or not self.showing(node):
                    continue
                for relation in node.getRelationSet():
                    if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                        target = relation.getTarget(0)
                        if target.getRoleName() == role:
                            return target
            return None
        return wait_for(search, "%s labelled %r" % (role, label))

    def key_field(self, label):
        return self.find("toggle button", label)

    def key_name(self, label):
        return self.key_field(label).description

    def arm_key_field(self, label):
        """Gives the field the keyboard focus and clicks it, so it waits for a key."""
        field = self.key_field(label)
        field.queryComponent().grabFocus()
        wait_for(lambda: self.key_field(label).getState().contains(pyatspi.STATE_FOCUSED), label + " focused")
        self.act(field, "click")
        wait_for(lambda: self.key_field(label).getState().contains(pyatspi.STATE_CHECKED), label + " waiting")

    def press(self, button):
        self.click("push button", button)
